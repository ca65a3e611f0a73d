#include "platform/ui_image.h"

namespace platform {

void Image::SetFillAmount(float amount) {
  // Written so that a NaN fails both tests and lands on 0.
  fill_ = amount >= 0 ? (amount <= 1 ? amount : 1) : 0;
}

}  // namespace platform
