// The PC-98's display: 640 x 400 dots, and the height those dots fill on the
// machine's 4:3 monitor, where a dot is taller than it is wide.
#pragma once

namespace pc98 {

constexpr int kDisplayWidth = 640;
constexpr int kDisplayHeight = 400;
constexpr int kDisplayHeight4x3 = 480;

}  // namespace pc98
