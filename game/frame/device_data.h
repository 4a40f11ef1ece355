// The game's objects that hold device data (textures, vertex buffers)
// register how to release it; the entry's Shut releases all of it before
// the engine deletes the display, after which an image or a buffer can no
// longer give its device object back.
#pragma once

// Called once by each such object when it is made.
void KeepsDeviceData(void (*release)());
// Every registered release, newest first; the registrations stay (a second
// call releases what was made again in between).
void ReleaseDeviceData();
