// Making the statement's font folder the only fonts Qt sees when it draws.
#pragma once

namespace monit12 {

// Gives fontconfig a private configuration, made in memory, listing only fontDirectory(), so
// that "Liberation Sans" resolves to those files even where another version is installed. No
// file is written for it. Must run before the QGuiApplication is created; later calls change
// nothing.
void usePrivateFontConfig();

// Adds the statement's font files to Qt's application fonts, unless the private configuration is
// in force and fontconfig already lists them: adding them again would read and register both
// files twice and make Qt build its font list anew. Needs a QGuiApplication.
void makeStatementFontsDrawable();

} // namespace monit12
