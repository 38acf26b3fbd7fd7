#pragma once

namespace velor::resources {

// Registers the compiled-in pictures. A static library's resources are only linked in when
// something references them, so every user calls this once before loading a picture.
void InitPictures();

} // namespace velor::resources
