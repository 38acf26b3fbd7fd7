#pragma once

namespace velor::os {

// Whether Caps Lock is on. False wherever the state cannot be read (no keyboard, offscreen).
bool CapsLockOn();

} // namespace velor::os
