#pragma once

namespace gallery {

// Keeps what Qt WebEngine and Chromium say about their own start (the sandbox, the graphics
// set-up they fall back from) off stderr; every other message, real errors among them, goes
// through as before. Call before the application object is made.
void quietenEngineChatter();

}  // namespace gallery
