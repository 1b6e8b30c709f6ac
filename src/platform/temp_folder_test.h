// A fresh folder under the system's temporary folder, removed with everything in it.
#pragma once

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>

namespace platform::test_support {

class TempFolder {
  public:
    TempFolder() {
        // mkdtemp replaces the final Xs in this buffer, so the string must be writable and
        // afterwards holds the real path.
        std::string pattern =
            (std::filesystem::temp_directory_path() / "mirelune-test-XXXXXX").string();
        path_ = mkdtemp(pattern.data()) ? pattern : std::string();
    }
    ~TempFolder() {
        // The error_code overloads keep a failed cleanup from throwing out of the destructor.
        std::error_code ec;
        // Gives the owner full rights to the top folder again, in case a test took them away;
        // without them its entries could not be deleted.
        std::filesystem::permissions(path_, std::filesystem::perms::owner_all, ec);
        std::filesystem::remove_all(path_, ec);
    }
    TempFolder(const TempFolder&) = delete;
    TempFolder& operator=(const TempFolder&) = delete;

    const std::string& path() const { return path_; }
    std::string operator/(const std::string& relative) const { return path_ + "/" + relative; }

    void Write(const std::string& relative, const std::string& text) const {
        auto file = std::filesystem::path(path_) / relative;
        std::filesystem::create_directories(file.parent_path());
        // The temporary stream is flushed and closed when this statement ends, so a Read right
        // after sees the whole text.
        std::ofstream(file, std::ios::binary) << text;
    }
    std::string Read(const std::string& relative) const {
        // A file that cannot be opened reads as an empty string, just like an empty file.
        std::ifstream in(std::filesystem::path(path_) / relative, std::ios::binary);
        return std::string(std::istreambuf_iterator<char>(in), {});
    }

  private:
    std::string path_;
};

}  // namespace platform::test_support
