// The persistent data folder: preferences, report files, caches. Every path given to these
// functions is relative to the folder and may not leave it (absolute paths and ".." parts are
// refused). Failures are returned and logged; nothing throws.
//
// The folder is $XDG_DATA_HOME/mirelune, else ~/.local/share/mirelune, unless the program
// sets another one (--data-dir) before Init().
#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "platform/result.h"

namespace platform {

class Files {
  public:
    static void SetDataPath(std::string path);
    // The folder in use (the default one when none was set).
    static std::string DataPath();
    // Creates the folder when missing (readable by its owner only, like the folders made by
    // CreateDirectory), checks that files can be written in it and removes the temporary
    // files that a killed process left there.
    static Status Init();

    // The absolute path of `relative` inside the data folder.
    static Result<std::string> FullPath(std::string_view relative);

    // Whether a regular file exists there.
    static bool Exists(std::string_view relative);
    static bool DirectoryExists(std::string_view relative);
    static Result<std::string> ReadAllText(std::string_view relative);
    // The file's lines without their line ends ("\n" or "\r\n"); a final line end adds no
    // empty line.
    static Result<std::vector<std::string>> ReadLines(std::string_view relative);
    // Replaces the file as a whole: readers and a crash see either the old or the new text.
    static Status WriteAllText(std::string_view relative, std::string_view text);
    // Creates the file when missing; the text is on disk when this returns.
    static Status AppendAllText(std::string_view relative, std::string_view text);
    // Succeeds when the file is gone afterwards, also when it never existed.
    static Status Delete(std::string_view relative);
    // Creates the folder and any missing parents, for the owner only; an existing folder
    // open to others is closed to them.
    static Status CreateDirectory(std::string_view relative);
    // The names of the regular files directly in the data folder.
    static std::vector<std::string> FileNames();
    // Moves a file within the data folder, replacing the target.
    static Status Rename(std::string_view from, std::string_view to);
};

// Writes `text` to `path` through a temporary file beside it, synced and renamed into place.
Status WriteFileAtomically(const std::string& path, std::string_view text);

// Writes all of `text` to an open descriptor, going on after interrupted writes.
bool WriteAll(int fd, std::string_view text);

// Syncs the folder holding `file`: a new or renamed entry is durable only once it is.
void SyncFolder(const std::string& file);

}  // namespace platform
