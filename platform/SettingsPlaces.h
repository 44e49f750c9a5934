#pragma once
// Where the program keeps its settings files.
#include <QString>

namespace reelvane {

// The directory of the running executable, with a trailing "/". The program's own settings
// file lives there, so a copy of the program carries its stored videos with it.
QString ProgramDir();

// The user's settings directory for the program, with a trailing "/":
// $XDG_CONFIG_HOME/reelvane/, or ~/.config/reelvane/ when that variable is unset, empty or not
// an absolute path. Created when missing.
QString UserSettingsDir();

// `dir` with a trailing "/"; an empty name becomes "/", one already ending in "/" is kept.
QString WithTrailingSlash(const QString& dir);

} // namespace reelvane
