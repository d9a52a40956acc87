// Making the statement's font folder the only fonts Qt sees when it draws.
#pragma once

namespace monit12 {

// Gives fontconfig a private configuration, made in memory, listing only fontDirectory(), so
// that "Liberation Sans" resolves to those files even where another version is installed. No
// file is written for it. Must run before the QGuiApplication is created; later calls change
// nothing.
void usePrivateFontConfig();

} // namespace monit12
