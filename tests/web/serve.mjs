// Loopback servers for the browser test and the measurements: the built page,
// served as a web server would (with a way to make one of its files go
// missing), and an access endpoint that keeps every form posted to it.
import http from "node:http";
import fs from "node:fs";
import path from "node:path";

const kTypes = {
  ".html": "text/html; charset=utf-8",
  ".js": "text/javascript",
  ".mjs": "text/javascript",
  ".wasm": "application/wasm",
  ".data": "application/octet-stream",
  ".json": "application/json",
  ".webmanifest": "application/manifest+json",
  ".png": "image/png",
  ".svg": "image/svg+xml",
  ".mp4": "video/mp4",
  ".css": "text/css",
};

function listen(server) {
  return new Promise((resolve) => server.listen(0, "127.0.0.1", () => resolve(server.address().port)));
}

// Serves `root`; every path in `missing` (a Set of "/name") answers 404.
export async function servePage(root, missing = new Set()) {
  const server = http.createServer((req, res) => {
    const url = new URL(req.url, "http://127.0.0.1");
    const name = url.pathname === "/" ? "/index.html" : url.pathname;
    const file = path.join(root, path.normalize(name).replace(/^(\.\.[/\\])+/, ""));
    if (missing.has(name) || !file.startsWith(root) || !fs.existsSync(file) || !fs.statSync(file).isFile()) {
      res.writeHead(404, {"Content-Type": "text/plain"});
      res.end("not found");
      return;
    }
    res.writeHead(200, {
      "Content-Type": kTypes[path.extname(file)] || "application/octet-stream",
      "Cache-Control": "no-store",
    });
    fs.createReadStream(file).pipe(res);
  });
  const port = await listen(server);
  return {server, url: `http://127.0.0.1:${port}/`, close: () => new Promise((r) => server.close(r))};
}

// Keeps each POST's path, content type and body; answers 200 and lets any
// page read the answer (the page's origin differs by its port).
export async function serveEndpoint() {
  const posts = [];
  const server = http.createServer((req, res) => {
    const headers = {"Access-Control-Allow-Origin": "*"};
    if (req.method !== "POST") {
      // A preflight would mean the page sent more than a simple form post.
      posts.push({method: req.method, path: req.url, contentType: "", body: ""});
      res.writeHead(405, headers);
      res.end();
      return;
    }
    let body = "";
    req.setEncoding("utf8");
    req.on("data", (chunk) => (body += chunk));
    req.on("end", () => {
      posts.push({method: req.method, path: req.url, contentType: req.headers["content-type"] || "", body});
      res.writeHead(200, headers);
      res.end("ok");
    });
  });
  const port = await listen(server);
  return {
    server,
    posts,
    url: `http://127.0.0.1:${port}/client/access`,
    close: () => new Promise((r) => server.close(r)),
  };
}

// A loopback port nothing listens on: bound, then closed again.
export async function closedPort() {
  const server = http.createServer();
  const port = await listen(server);
  await new Promise((r) => server.close(r));
  return port;
}
