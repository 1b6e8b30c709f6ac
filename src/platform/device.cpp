/*
 * Answers questions about the machine from one process-wide state that holds overrides, cached
 * values and plain settings. An override wins over what the system reports; without one, the
 * identifier comes from a file in the data folder, the name from the host and the language from
 * the environment. Only the identifier is cached after being looked up, and it is looked up again
 * when the data folder changes. Quitting and releasing memory are passed on to the engine and the
 * resource store.
 */
#include "platform/device.h"

#include <openssl/rand.h>
#include <unistd.h>

#include <cctype>
#include <cstdlib>
#include <optional>

#include "platform/engine.h"
#include "platform/files.h"
#include "platform/log.h"
#include "platform/random.h"
#include "platform/resources.h"

namespace platform {
namespace {

// The optionals tell "not set" from "set to an empty string", so an empty override still counts.
struct State {
    std::optional<std::string> identifier;
    std::string identifierFolder;  // the data folder the identifier was read from
    bool identifierOverridden = false;
    std::optional<std::string> name;
    std::optional<std::string> language;
    int width = 1280, height = 720;
    int antiAliasing = 0;
};

// Built on the first call, so it is ready even for callers that run during static initialisation.
State& TheState() {
    static State state;
    return state;
}

std::string NewUuid() {
    unsigned char bytes[16];
    // RAND_bytes returns 1 only on success. Otherwise all 16 bytes are drawn again from the
    // engine's generator, so an identifier is still made.
    if (RAND_bytes(bytes, sizeof bytes) != 1)
        for (auto& b : bytes) b = static_cast<unsigned char>(Random::generator().Next(256));
    // Keeps the low four bits and sets the high four to 4, so 0xAB becomes 0x4B.
    bytes[6] = static_cast<unsigned char>((bytes[6] & 0x0F) | 0x40);  // version 4
    // Forces the top two bits to 10: 0xFF becomes 0xBF and 0x00 becomes 0x80.
    bytes[8] = static_cast<unsigned char>((bytes[8] & 0x3F) | 0x80);  // RFC 4122 variant
    static const char* digits = "0123456789abcdef";
    std::string text;
    for (int i = 0; i < 16; ++i) {
        // Dashes before bytes 4, 6, 8 and 10 give groups of 8, 4, 4, 4 and 12 digits, 36
        // characters in all.
        if (i == 4 || i == 6 || i == 8 || i == 10) text += '-';
        text += digits[bytes[i] >> 4];
        text += digits[bytes[i] & 0x0F];
    }
    return text;
}

bool PlausibleIdentifier(const std::string& text) {
    if (text.empty() || text.size() > 128) return false;
    // The cast matters because isalnum is undefined for negative values, which a plain char can
    // hold for non-ASCII bytes.
    for (char c : text)
        if (!std::isalnum(static_cast<unsigned char>(c)) && c != '-' && c != '_') return false;
    return true;
}

std::string StoredOrNewIdentifier() {
    if (auto stored = Files::ReadAllText(Device::kIdentifierFile)) {
        // The file is written with a line break at its end, which must be stripped first or the
        // check below would reject it.
        std::string id = *stored;
        while (!id.empty() && std::isspace(static_cast<unsigned char>(id.back()))) id.pop_back();
        if (PlausibleIdentifier(id)) return id;
        // Reached only when the file was read but its content was refused; a file that cannot be
        // read leads to a new identifier without this message.
        Log::Error(std::string(Device::kIdentifierFile) +
                   " holds no usable identifier; a new one is made");
    }
    std::string id = NewUuid();
    if (!Files::WriteAllText(Device::kIdentifierFile, id + "\n"))
        Log::Error("the device identifier could not be stored; it lasts for this run only");
    return id;
}

}  // namespace

std::string Device::uniqueIdentifier() {
    State& s = TheState();
    std::string folder = Files::DataPath();
    // Looks the identifier up on first use, or again when the data folder is no longer the one it
    // came from. An override is exempt, so it survives a change of folder.
    if (!s.identifier || (!s.identifierOverridden && s.identifierFolder != folder)) {
        s.identifier = StoredOrNewIdentifier();
        s.identifierFolder = folder;
    }
    return *s.identifier;
}

void Device::SetUniqueIdentifier(std::string id) {
    TheState().identifier = std::move(id);
    TheState().identifierOverridden = true;
}

std::string Device::deviceName() {
    if (TheState().name) return *TheState().name;
    char host[256] = {};
    // The buffer starts zeroed and its last byte is withheld from the call, so the name is
    // terminated even if it was cut short.
    if (gethostname(host, sizeof host - 1) != 0 || !host[0]) return "unknown";
    return host;
}

void Device::SetDeviceName(std::string name) { TheState().name = std::move(name); }

std::string Device::LanguageFromLocale(std::string_view locale) {
    // "ar_EG.UTF-8", "en_US@euro", "de": the letters before any of "_.@-".
    size_t end = locale.find_first_of("_.@-");
    // With no separator, end is npos and the whole text is taken, so "de" stays "de".
    std::string_view head = locale.substr(0, end);
    // "C.UTF-8" leaves the head "C", which yields an empty code, as any head outside two or three
    // letters does.
    if (head.size() < 2 || head.size() > 3 || head == "C" || head == "POSIX") return {};
    std::string code;
    for (char c : head) {
        if (!std::isalpha(static_cast<unsigned char>(c))) return {};
        code += static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    }
    return code;
}

std::string Device::systemLanguage() {
    if (TheState().language) return *TheState().language;
    for (const char* variable : {"LC_ALL", "LC_MESSAGES", "LANG"}) {
        const char* value = std::getenv(variable);
        // A variable set to an empty string counts as unset, and the next one is tried.
        if (!value || !*value) continue;
        // The first variable that is set decides, as the C library does.
        std::string code = LanguageFromLocale(value);
        // With LC_ALL=C and LANG=ar_EG.UTF-8 the answer is "en": LANG is not consulted once LC_ALL
        // has a value.
        return code.empty() ? "en" : code;
    }
    return "en";
}

void Device::SetSystemLanguage(std::string code) { TheState().language = std::move(code); }

int Device::screenWidth() { return TheState().width; }
int Device::screenHeight() { return TheState().height; }

void Device::SetScreenSize(int width, int height) {
    // Ignoring the whole call keeps both sizes above zero, so a bad report leaves the last good
    // pair in place.
    if (width <= 0 || height <= 0) return;
    TheState().width = width;
    TheState().height = height;
}

int Device::antiAliasing() { return TheState().antiAliasing; }
void Device::SetAntiAliasing(int samples) { TheState().antiAliasing = samples < 0 ? 0 : samples; }

void Device::Quit(int code) {
    if (Engine* engine = Engine::Current()) {
        engine->Quit(code);
    } else {
        Log::Error("quit requested with no engine running");
    }
}

void Device::CollectGarbage() { Resources::UnloadUnused(); }
void Device::UnloadUnusedAssets() { Resources::UnloadUnused(); }

// The identifier file is untouched, so the next request reads the same identifier back if one was
// stored.
void Device::Reset() { TheState() = State(); }

}  // namespace platform
