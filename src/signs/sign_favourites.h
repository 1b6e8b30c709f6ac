// The signs a user keeps under "My signs": their resource paths, one file per user in the
// data folder, written atomically. A file that does not read as a list of paths is moved
// aside (".damaged") and the list starts empty, so the next save loses nothing readable.
#pragma once

#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "accounts/users.h"
#include "platform/result.h"

class SignFavourites {
  public:
    // Who is logged in: the screen-flow controller installs it.
    static inline std::function<std::shared_ptr<Users::User>()> currentUser;

    // The file of a user: the id lower-cased (ids compare without case), with every
    // character outside letters, digits, "-" and "_" written as %XX so it stays one file name.
    static std::string FileName(std::string_view userId);

    static SignFavourites Load(std::string_view userId);
    platform::Status Save() const;

    bool Contains(std::string_view resourcePath) const;
    // Adds or removes the sign; true when it is kept afterwards.
    bool Toggle(std::string_view resourcePath);
    const std::vector<std::string>& paths() const { return paths_; }
    const std::string& userId() const { return userId_; }

  private:
    std::string userId_;
    std::vector<std::string> paths_;
};
