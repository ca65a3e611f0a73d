// Prints the character figure's parts for a pose, to look at the numbers
// while no renderer is at hand:
//   figure_dump [pose] [dance] [seconds]
// pose is one of ready stand run fever_run walk throw dance death.
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "content/character_figure.h"

int main(int argc, char** argv) {
  using platform::AnimatorPose;
  const AnimatorPose poses[] = {AnimatorPose::kReady, AnimatorPose::kStand, AnimatorPose::kRun,
                                AnimatorPose::kFeverRun, AnimatorPose::kWalk, AnimatorPose::kThrow,
                                AnimatorPose::kDance, AnimatorPose::kDeath};
  AnimatorPose pose = AnimatorPose::kStand;
  if (argc > 1) {
    bool found = false;
    for (AnimatorPose p : poses) {
      if (std::strcmp(argv[1], platform::PoseName(p)) == 0) {
        pose = p;
        found = true;
      }
    }
    if (!found) {
      std::fprintf(stderr, "figure_dump: unknown pose %s\n", argv[1]);
      return 2;
    }
  }
  const int dance = argc > 2 ? std::atoi(argv[2]) : 0;
  const double seconds = argc > 3 ? std::atof(argv[3]) : 0;
  const content::FigurePose figure = content::PoseFigure(pose, dance, seconds);
  std::printf("%s dance %d at %.3f s: sole %.3f\n", platform::PoseName(pose), dance, seconds, figure.soleY);
  for (int i = 0; i < content::kFigurePartCount; ++i) {
    const platform::Mat4& m = figure.parts[static_cast<size_t>(i)];
    std::printf("part %2d  centre % .3f % .3f % .3f   axes |x| %.3f |y| %.3f |z| %.3f\n", i, m[3].x, m[3].y, m[3].z,
                glm::length(platform::Vec3(m[0])), glm::length(platform::Vec3(m[1])),
                glm::length(platform::Vec3(m[2])));
  }
  std::printf("right shoulder % .3f % .3f % .3f  right hand % .3f % .3f % .3f\n", figure.rightShoulder.x,
              figure.rightShoulder.y, figure.rightShoulder.z, figure.rightHand.x, figure.rightHand.y,
              figure.rightHand.z);
  return 0;
}
