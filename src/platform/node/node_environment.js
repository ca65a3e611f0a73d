// The program reads its environment as it does natively (TZ for local time,
// LANG and LC_* for the region, TMPDIR for the headless data folder): it gets
// the process's own, not emscripten's made-up one, whose names are dropped
// unless the process has them too.
Module['preRun'] = (Module['preRun'] || []).concat(function () {
  for (const name of ['USER', 'LOGNAME', 'PATH', 'PWD', 'HOME', 'LANG', '_']) ENV[name] = undefined;
  for (const name of Object.keys(process.env)) ENV[name] = process.env[name];
});
