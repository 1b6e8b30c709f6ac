/*
 * Fills a Report from the events of the nlohmann SAX parser. A stack of frames mirrors the open
 * objects and arrays; Next tells where the coming value belongs, and the handler checks its kind
 * before writing there. A value of the wrong kind does not stop the parse: it is charged to the
 * member that holds it, and the charge is dropped if the same key comes again. Charges that remain
 * when an object closes pass to the object around it. Broken JSON, excessive nesting or a charge
 * that finds no member ends the parse at once.
 */
#include "reports/report_reader.h"

#include <algorithm>
#include <cstdint>
#include <limits>
#include <nlohmann/json.hpp>
#include <optional>
#include <tuple>
#include <type_traits>
#include <utility>
#include <vector>

#include "platform/json.h"

namespace report_file {
namespace {

using Json = nlohmann::json;

// What the next value must be, and where it goes.
enum class Kind {
    Skip,
    Int32,
    Bool,
    Text,
    NullableText,
    Report,
    Question,
    Answer,
    Questions,
    Answers,
    Ints,
    Texts
};

// The target is untyped, so the kind alone decides the cast, and a handler must check it before
// writing. The default slot, Skip with a null target, means that the value is read and dropped.
struct Slot {
    Kind kind = Kind::Skip;
    void* target = nullptr;
    const char* name = "value";
};

// The overload chosen by the member's type sets the kind. A field of a type without an overload,
// such as a plain std::string, stops the build instead of being skipped silently.
Slot SlotOf(std::int32_t* p, const char* n) { return {Kind::Int32, p, n}; }
Slot SlotOf(bool* p, const char* n) { return {Kind::Bool, p, n}; }
Slot SlotOf(std::optional<std::string>* p, const char* n) { return {Kind::NullableText, p, n}; }
Slot SlotOf(std::vector<Question>* p, const char* n) { return {Kind::Questions, p, n}; }
Slot SlotOf(std::vector<ReportAnswer>* p, const char* n) { return {Kind::Answers, p, n}; }
Slot SlotOf(std::vector<std::int32_t>* p, const char* n) { return {Kind::Ints, p, n}; }
Slot SlotOf(std::vector<std::string>* p, const char* n) { return {Kind::Texts, p, n}; }

// The data member of `record` with exactly this key; computed, class-wide and unknown
// members are skipped.
template <class T>
Slot MemberSlot(T& record, std::string_view key) {
    Slot slot;
    std::apply(
        [&](const auto&... m) {
            auto one = [&](const auto& member) {
                using M = std::decay_t<decltype(member)>;
                if constexpr (platform::json_detail::IsField<M>::value) {
                    // Once a slot is found its kind is no longer Skip, so the remaining members
                    // are passed over.
                    if (slot.kind == Kind::Skip && key == member.name)
                        slot = SlotOf(&(record.*member.member), member.name);
                }
            };
            (one(m), ...);
        },
        T::JsonMembers());
    return slot;
}

// Clearing makes a repeated array key replace the earlier list: after "Answers":[{}] and then
// "Answers":[] the list is empty.
template <class T>
void Restart(std::vector<T>& list, size_t room) {
    list.clear();
    list.reserve(room);
}

// An open object or array: the record it fills, or the list it appends to.
struct Frame {
    Frame(Kind k, void* t, const char* n) : kind(k), target(t), name(n) {}

    Kind kind;  // Report, Question, Answer for objects; Questions .. Texts for arrays; Skip
    void* target;
    const char* name;
    // Objects: the member being read, and the members whose value was refused. A later copy
    // of the same key replaces the value, as it does for a document.
    const char* member = nullptr;
    // Pairs of key and message, at most one for each member. An object that closes with an entry
    // left here is itself refused.
    std::vector<std::pair<std::string, std::string>> refused;
};

bool IsObject(Kind kind) {
    return kind == Kind::Report || kind == Kind::Question || kind == Kind::Answer;
}

// Each handler returns true to go on and false to end the parse. It calls Next exactly once for
// its value, because Next uses up the pending slot or appends a list element.
class Reader : public nlohmann::json_sax<Json> {
  public:
    explicit Reader(Report& report) : report_(report) {}

    std::string error;

    bool null() override {
        Slot s = Next();
        if (s.kind == Kind::Skip) return true;
        if (s.kind != Kind::NullableText) return Refuse(s);
        // Null replaces an earlier copy too: "Name":"a" followed by "Name":null leaves no name.
        static_cast<std::optional<std::string>*>(s.target)->reset();
        return true;
    }
    bool boolean(bool value) override {
        Slot s = Next();
        if (s.kind == Kind::Skip) return true;
        if (s.kind != Kind::Bool) return Refuse(s);
        *static_cast<bool*>(s.target) = value;
        return true;
    }
    // The parser sends numbers with a minus sign here and the other whole numbers to
    // number_unsigned, so both handlers need a range check.
    bool number_integer(std::int64_t value) override {
        Slot s = Next();
        if (s.kind == Kind::Skip) return true;
        if (s.kind != Kind::Int32) return Refuse(s);
        if (value < std::numeric_limits<std::int32_t>::min() ||
            value > std::numeric_limits<std::int32_t>::max())
            return Fail(s, "number out of range");
        *static_cast<std::int32_t*>(s.target) = static_cast<std::int32_t>(value);
        return true;
    }
    bool number_unsigned(std::uint64_t value) override {
        Slot s = Next();
        if (s.kind == Kind::Skip) return true;
        if (s.kind != Kind::Int32) return Refuse(s);
        // 2147483647 passes and 2147483648 is refused. The comparison stays unsigned, since a
        // value above the signed 64-bit range would turn negative in a cast and slip through.
        if (value > static_cast<std::uint64_t>(std::numeric_limits<std::int32_t>::max()))
            return Fail(s, "number out of range");
        *static_cast<std::int32_t*>(s.target) = static_cast<std::int32_t>(value);
        return true;
    }
    // 1.0 is refused although its value is whole. Whole numbers too large for 64 bits also arrive
    // here, because the parser turns them into floating point.
    bool number_float(double, const string_t&) override {
        Slot s = Next();
        if (s.kind == Kind::Skip) return true;
        return Refuse(s);
    }
    bool string(string_t& value) override {
        Slot s = Next();
        if (s.kind == Kind::Skip) return true;
        // Copied, not moved: the parser keeps its buffer for the next token.
        if (s.kind == Kind::Text) {
            *static_cast<std::string*>(s.target) = value;
        } else if (s.kind == Kind::NullableText) {
            *static_cast<std::optional<std::string>*>(s.target) = value;
        } else {
            return Refuse(s);
        }
        return true;
    }
    // The interface demands this handler, but JSON text has no binary values.
    bool binary(binary_t&) override {
        error = "not valid JSON";
        return false;
    }

    bool start_object(std::size_t) override {
        // Each container that opens is counted here and must push exactly one frame, even when it
        // is skipped or refused, because Close pops one frame and lowers the count by one.
        if (!Deeper()) return false;
        Slot s = Next();
        void* record = nullptr;
        switch (s.kind) {
            case Kind::Skip:
                break;
            case Kind::Report:
                record = &report_;
                break;
            case Kind::Question:
                // The element joins the list first and is filled in place. The pointer holds while
                // this object is open, because the list grows again only when its next object
                // starts.
                record = &static_cast<std::vector<Question>*>(s.target)->emplace_back();
                break;
            case Kind::Answer:
                record = &static_cast<std::vector<ReportAnswer>*>(s.target)->emplace_back();
                break;
            default:
                // The refusal must come before the Skip frame is pushed, and the frame then
                // swallows the contents. If no member can be charged, Refuse returns false and the
                // parse ends without it.
                return Refuse(s) && SkipValue();
        }
        frames_.emplace_back(s.kind, record, s.name);
        return true;
    }
    bool key(string_t& key) override {
        Frame& top = frames_.back();
        switch (top.kind) {
            case Kind::Report:
                pending_ = MemberSlot(*static_cast<Report*>(top.target), key);
                break;
            case Kind::Question:
                pending_ = MemberSlot(*static_cast<Question*>(top.target), key);
                break;
            case Kind::Answer:
                pending_ = MemberSlot(*static_cast<ReportAnswer*>(top.target), key);
                break;
            default:
                pending_ = Slot{};
        }
        if (IsObject(top.kind)) {
            top.member = pending_.kind == Kind::Skip ? nullptr : pending_.name;
            // A new copy of the key takes back the refusal of the earlier one: "Score":"x" and
            // then "Score":5 is accepted with 5, while the reverse order is refused.
            std::erase_if(top.refused, [&](const auto& r) { return r.first == key; });
        }
        return true;
    }
    bool end_object() override { return Close(); }
    bool start_array(std::size_t) override {
        if (!Deeper()) return false;
        Slot s = Next();
        switch (s.kind) {
            case Kind::Skip:
                break;
            // Room for a usual test (20 questions of up to four options) at once.
            case Kind::Questions:
                Restart(*static_cast<std::vector<Question>*>(s.target), 20);
                break;
            case Kind::Answers:
                Restart(*static_cast<std::vector<ReportAnswer>*>(s.target), 20);
                break;
            case Kind::Ints:
                Restart(*static_cast<std::vector<std::int32_t>*>(s.target), 1);
                break;
            case Kind::Texts:
                Restart(*static_cast<std::vector<std::string>*>(s.target), 4);
                break;
            default:
                return Refuse(s) && SkipValue();
        }
        frames_.emplace_back(s.kind, s.target, s.name);
        return true;
    }
    bool end_array() override { return Close(); }
    bool parse_error(std::size_t, const std::string&, const nlohmann::detail::exception&) override {
        if (error.empty()) error = "not valid JSON";
        return false;
    }

  private:
    // The place of the value that comes now.
    Slot Next() {
        // With no container open, the value is the whole text, and only an object can become the
        // report.
        if (frames_.empty()) return {Kind::Report, &report_, "value"};
        const Frame& top = frames_.back();
        switch (top.kind) {
            case Kind::Skip:
                return {};
            case Kind::Questions:
                return {Kind::Question, top.target, top.name};
            case Kind::Answers:
                return {Kind::Answer, top.target, top.name};
            case Kind::Ints: {
                auto* list = static_cast<std::vector<std::int32_t>*>(top.target);
                // The element is added before the value's kind is known. A wrong value leaves a
                // zero behind, but the report is then refused unless a later copy of a member
                // around it replaces the list.
                return {Kind::Int32, &list->emplace_back(), top.name};
            }
            case Kind::Texts: {
                auto* list = static_cast<std::vector<std::string>*>(top.target);
                return {Kind::Text, &list->emplace_back(), top.name};
            }
            default: {
                Slot s = pending_;
                // The slot serves one value; the next key sets a new one.
                pending_ = Slot{};
                return s;
            }
        }
    }
    bool Close() {
        // Copied, since the frame that owns the text is popped next. The pop must come before
        // Record, which would otherwise charge the closing object instead of the one around it. In
        // {"Answers":[{"correct":1}]} the refusal moves from the answer's "correct" to the
        // report's "Answers", and when the report closes no frame is left, so it becomes the
        // error.
        std::string refused;
        if (!frames_.back().refused.empty()) refused = frames_.back().refused.front().second;
        frames_.pop_back();
        --depth_;
        return refused.empty() || Record(refused);
    }
    // A value refused inside a container is passed over to its end.
    bool SkipValue() {
        frames_.emplace_back(Kind::Skip, nullptr, "value");
        return true;
    }
    // Charges the member of the innermost open object with a refusal; without one the text is
    // not a report at all.
    bool Record(const std::string& message) {
        for (auto it = frames_.rbegin(); it != frames_.rend(); ++it) {
            // Array and Skip frames hold no members, so the charge goes through them to the object
            // outside.
            if (!IsObject(it->kind)) continue;
            if (!it->member) break;
            const std::string member = it->member;
            // The first message for a member stays, so several bad elements in one list report the
            // first of them.
            if (std::none_of(it->refused.begin(), it->refused.end(),
                             [&](const auto& r) { return r.first == member; }))
                it->refused.emplace_back(member, message);
            return true;
        }
        error = message;
        return false;
    }
    bool Deeper() {
        if (++depth_ <= platform::kMaxJsonDepth) return true;
        error = "JSON nested too deeply";
        return false;
    }
    bool Fail(const Slot& s, const char* why) { return Record(std::string(s.name) + ": " + why); }
    // The message names what the place wanted, not what came. The default case covers the report
    // itself and the elements of the question and answer lists.
    bool Refuse(const Slot& s) {
        switch (s.kind) {
            case Kind::Int32:
                return Fail(s, "expected a whole number");
            case Kind::Bool:
                return Fail(s, "expected true or false");
            case Kind::Text:
            case Kind::NullableText:
                return Fail(s, "expected a text");
            case Kind::Questions:
            case Kind::Answers:
            case Kind::Ints:
            case Kind::Texts:
                return Fail(s, "expected an array");
            default:
                return Fail(s, "expected an object");
        }
    }

    Report& report_;
    std::vector<Frame> frames_;
    // Set by key and taken by Next; it is Skip for an unknown key.
    Slot pending_;
    int depth_ = 0;  // containers open now
};

}  // namespace

bool ReadReport(std::string_view json, Report& out, std::string& error) {
    Reader reader(out);
    // The parse is strict by default, so anything but white space after the report fails. The
    // caller's error text is left untouched on success.
    bool ok = Json::sax_parse(json.begin(), json.end(), &reader);
    if (!ok) error = reader.error.empty() ? "not valid JSON" : reader.error;
    return ok;
}

}  // namespace report_file
