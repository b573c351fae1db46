// Where the program's own files are: the module in the library directory that belongs to the
// program (build/lib beside build/bin in the build tree, the installed library directory after
// `cmake --install`), and the default skin (build/share/qelTransfers/skin, or the installed data
// directory). Both are found from the program's own path, never from the current directory.
// Any thread; the results do not change while the process runs.
#pragma once

#include <string>

namespace lobby {

// The directory of the running program.
std::string ProgramDirectory();
// The module's path; empty when neither layout holds it.
std::string ModulePath();
// The directory holding img/DefaultSkins.ini; empty when neither layout holds it.
std::string SkinDirectory();
// path made absolute against the directory the command was started in.
std::string AbsolutePath(const std::string& path);
// The directory the command was started in (recorded before the program changes directory).
const std::string& StartDirectory();

}  // namespace lobby
