/*
 * Runs scenario scripts against the engine line by line and turns the first line that goes wrong
 * into an exit code and a message with its line number. Each line is split into tokens, runLine
 * acts on the first, and paths, reads and values are looked up in the live scene whenever the line
 * is evaluated. Most expectations share one route: fetch the actual value, parse the comparison,
 * judge the pair. The split between failed and error matters, because `until` steps frames and
 * tries again on a failure but gives up at once on an error. Handles and added commands stay in
 * the runner between lines.
 */
#include "app/ScriptRunner.h"

#include <algorithm>
#include <cfloat>
#include <charconv>
#include <cmath>
#include <fstream>
#include <limits>
#include <ostream>
#include <sstream>
#include <string_view>

namespace sr::app {

namespace {

// Replaces a 2-, 3- or 4-vector by its component `index`; false for anything else.
bool readVectorComponent(Value& v, int index) {
    // The component is copied out first, because v2, v3 and v4 point into v and the assignment
    // below replaces what they point at.
    float c = 0;
    if (const auto* v2 = v.as<glm::vec2>(); v2 && index < 2) c = (*v2)[index];
    else if (const auto* v3 = v.as<glm::vec3>(); v3 && index < 3) c = (*v3)[index];
    else if (const auto* v4 = v.as<glm::vec4>(); v4 && index < 4) c = (*v4)[index];
    else return false;
    v = Value(c);
    return true;
}

using Kind = ScriptToken::Kind;

// The cast matters: std::isalnum is undefined for negative values, which a plain char can hold for
// bytes above 127. Since '.', '[' and '/' are not identifier characters, they end a handle, type
// or field name inside a path.
bool isIdentChar(char c) { return std::isalnum(static_cast<unsigned char>(c)) || c == '_'; }

// A word of a script as it may go into a message: a word of megabytes is cut.
std::string cutWord(const std::string& word) { return Log::printable(word); }

// A number as scripts write it. Infinities, NaN and numbers past a float's range read as
// numbers to strtod but as none here: no field, frame count or comparison can use one, and a
// line that named one would pass as doing nothing.
enum class NumberWord { Number, NotANumber, OutOfRange };

// Tries an exact int first and falls back to a float, so "2" gives int 2, "2.0" and "1e3" give
// floats, and "3000000000", too large for an int, becomes the float 3e9. The output is written
// only when the result is Number.
NumberWord readNumber(const std::string& s, Value& out) {
    // An empty word must be turned away here: strtod would consume nothing, the end check below
    // would still hold, and the word would read as 0. This is what makes the gap in [1,,2] a bad
    // number.
    if (s.empty()) return NumberWord::NotANumber;
    const bool integral = s.find_first_of(".eE") == std::string::npos;
    if (integral) {
        int i = 0;
        auto r = std::from_chars(s.data(), s.data() + s.size(), i);
        if (r.ec == std::errc() && r.ptr == s.data() + s.size()) return out = Value(i), NumberWord::Number;
    }
    char* end = nullptr;
    const double d = std::strtod(s.c_str(), &end);
    // The whole word has to be consumed, so "2x" is not a number. parseValue then goes on to try
    // such a word as a path.
    if (end != s.c_str() + s.size()) return NumberWord::NotANumber;
    // The range is tested on the double, before narrowing: 1e39 is finite as a double but does not
    // fit a float. "inf" and "nan" also end here, as strtod accepts both spellings.
    if (!std::isfinite(d) || std::fabs(d) > FLT_MAX) return NumberWord::OutOfRange;
    out = Value(static_cast<float>(d));
    return NumberWord::Number;
}

// Folds OutOfRange and NotANumber into one false. Callers that want to tell the user which of the
// two it was call readNumber themselves.
bool parseNumber(const std::string& s, Value& out) { return readNumber(s, out) == NumberWord::Number; }

std::string outOfRange(const std::string& word) {
    return "the number " + cutWord(word) + " is out of range (a finite number within +-3.4e38)";
}

// An index as scripts write it (#3, [2]): decimal digits only, within an int. A sign, a letter
// or a number past an int is no index, where atoi would have read 0 or wrapped round to
// another entry.
bool parseIndex(std::string_view text, int& out) {
    // The digit test comes before from_chars because from_chars accepts a leading minus for an
    // int. It also refuses the empty text that "[]" or a bare "#" leaves.
    if (text.empty() || !std::all_of(text.begin(), text.end(), [](char c) { return c >= '0' && c <= '9'; })) {
        return false;
    }
    const auto r = std::from_chars(text.data(), text.data() + text.size(), out);
    return r.ec == std::errc() && r.ptr == text.data() + text.size();
}

// `written` is the indexed step as the line has it: "#99999999999", "marks[-1]".
std::string badIndex(const std::string& written) {
    return "\"" + cutWord(written) + "\": an index is a whole number from 0 to " +
           std::to_string(std::numeric_limits<int>::max());
}

// Splits on commas, trims blanks round each part and picks the type by count: "1, 2" gives a vec2,
// three numbers a vec3 and four a Color rather than a vec4. compareValues evens out that last
// choice through normalised, so a four-number literal can be compared with either type.
bool parseVector(const std::string& inner, Value& out, std::string& error) {
    std::vector<float> nums;
    std::stringstream ss(inner);
    std::string part;
    while (std::getline(ss, part, ',')) {
        // For a part that is all blanks, find_first_not_of returns npos and the erase empties the
        // part. On the next line npos + 1 wraps to 0, which is harmless on an empty string, and
        // parseNumber then refuses it.
        part.erase(0, part.find_first_not_of(" \t"));
        part.erase(part.find_last_not_of(" \t") + 1);
        Value v;
        float f;
        if (!parseNumber(part, v) || !v.toFloat(f)) {
            error = "bad number \"" + cutWord(part) + "\" in [" + cutWord(inner) + "]";
            return false;
        }
        nums.push_back(f);
    }
    switch (nums.size()) {
        case 2: out = Value(glm::vec2(nums[0], nums[1])); return true;
        case 3: out = Value(glm::vec3(nums[0], nums[1], nums[2])); return true;
        case 4: out = Value(Color{nums[0], nums[1], nums[2], nums[3]}); return true;
        default: error = "a vector has 2, 3 or 4 numbers: [" + cutWord(inner) + "]"; return false;
    }
}

// Objects and components compare as the object they are on, so `== @Player` matches a field
// holding the player's FPSPlayer component.
Value normalised(const Value& v) {
    if (auto r = v.as<Ref<Object>>()) {
        Object* o = r->get();
        // A reference whose object is gone or was never set becomes the none value, so `== none`
        // matches both cases.
        if (!o) return Value();
        if (auto* c = dynamic_cast<Component*>(o)) return Value(Ref<Object>(&c->gameObject()));
    }
    // Colours turn into vec4 so that components() has one four-number form to handle, and a Color
    // and a vec4 with equal entries compare as equal.
    if (auto c = v.as<Color>()) return Value(glm::vec4(c->r, c->g, c->b, c->a));
    return v;
}

// Flattens a numeric value into floats so that compareValues can treat scalars and vectors alike:
// int 3 gives {3} and a vec2 gives two entries. Bools, strings, lists and objects return false
// with `out` left empty. Colours have to pass through normalised first.
bool components(const Value& v, std::vector<float>& out) {
    out.clear();
    float f;
    if (v.is<int>() || v.is<float>()) {
        v.toFloat(f);
        out.push_back(f);
        return true;
    }
    if (auto x = v.as<glm::vec2>()) return out = {x->x, x->y}, true;
    if (auto x = v.as<glm::vec3>()) return out = {x->x, x->y, x->z}, true;
    if (auto x = v.as<glm::vec4>()) return out = {x->x, x->y, x->z, x->w}, true;
    return false;
}

}  // namespace

// Splits one line into words, quoted strings, [vectors] and (reads). Brackets and quotes are
// stripped, and the token's kind records which they were. It returns false with `error` set when
// something is left open; the caller adds the file and line number. readMember also calls it, on
// the inside of a read.
bool tokenizeScriptLine(const std::string& line, std::vector<ScriptToken>& out, std::string& error) {
    out.clear();
    std::size_t i = 0;
    const std::size_t n = line.size();
    while (i < n) {
        const char c = line[i];
        if (std::isspace(static_cast<unsigned char>(c))) {
            ++i;
            continue;
        }
        // A '#' starts a comment only where a token could begin. Inside a word it is an ordinary
        // character, which keeps the child index in Enemies/#2 intact.
        if (c == '#') break;
        if (c == '"') {
            std::string s;
            ++i;
            bool closed = false;
            while (i < n) {
                if (line[i] == '\\' && i + 1 < n) {
                    s += line[i + 1];
                    i += 2;
                    continue;
                }
                if (line[i] == '"') {
                    closed = true;
                    ++i;
                    break;
                }
                s += line[i++];
            }
            if (!closed) {
                error = "a quote is not closed";
                return false;
            }
            out.push_back({Kind::String, s});
            continue;
        }
        // Finds the matching close by depth, counting only brackets of the kind that opened. Text
        // in quotes is skipped, so a ')' in a quoted object name does not end the read. The token
        // keeps the inside untouched, to be parsed later by parseVector or readMember.
        if (c == '[' || c == '(') {
            const char close = c == '[' ? ']' : ')';
            int depth = 0;
            bool inQuote = false;
            std::size_t j = i;
            for (; j < n; ++j) {
                if (line[j] == '"') inQuote = !inQuote;
                if (inQuote) continue;
                if (line[j] == c) ++depth;
                if (line[j] == close && --depth == 0) break;
            }
            if (j >= n) {
                error = std::string("a '") + c + "' is not closed";
                return false;
            }
            out.push_back({c == '[' ? Kind::Vector : Kind::Read, line.substr(i + 1, j - i - 1)});
            i = j + 1;
            continue;
        }
        // A word; brackets inside it (controls[7], %AI[1]) belong to it.
        std::string w;
        // Everything from '[' to the next ']' is copied in one go, so a blank inside an index does
        // not split the word. A word otherwise ends only at whitespace, which is why arithmetic
        // after a read needs spaces: "(A B.c) + 1" gives the token "+", while "(A B.c)+1" gives
        // "+1".
        while (i < n && !std::isspace(static_cast<unsigned char>(line[i]))) {
            if (line[i] == '[') {
                const auto close = line.find(']', i);
                if (close == std::string::npos) {
                    error = "a '[' is not closed";
                    return false;
                }
                w += line.substr(i, close - i + 1);
                i = close + 1;
                continue;
            }
            w += line[i++];
        }
        out.push_back({Kind::Word, w});
    }
    return true;
}

// The return value says whether the two values can be compared at all, and `result` holds the
// answer only when it is true. A false return becomes a script error in judge, not a failed
// expectation. A null `tolerance` means that none was given.
bool compareValues(const Value& actualIn, const std::string& op, const Value& expectedIn, const float* tolerance,
                   bool& result, std::string& error) {
    const Value a = normalised(actualIn);
    const Value b = normalised(expectedIn);
    std::vector<float> ca, cb;
    const bool numeric = components(a, ca) && components(b, cb);
    if (op == "~=") {
        if (!numeric || ca.size() != cb.size()) {
            error = "~= compares numbers, vectors and colours";
            return false;
        }
        result = true;
        for (std::size_t i = 0; i < ca.size(); ++i) {
            // The difference is taken in double so that it is not rounded again. Without a given
            // tolerance each component may differ by 1e-4 of the larger magnitude: 100 against
            // 100.005 passes, as about 0.01 is allowed, but 0 against 0.00001 does not, as only
            // 1e-9 is. Values near zero therefore need `within`.
            const double diff = std::fabs(static_cast<double>(ca[i]) - cb[i]);
            const double allowed = tolerance ? *tolerance
                                             : 1e-4 * std::max(std::fabs(static_cast<double>(ca[i])),
                                                               std::fabs(static_cast<double>(cb[i])));
            if (diff > allowed) result = false;
        }
        return true;
    }
    if (op == "==" || op == "!=") {
        bool eq;
        // Numbers compare by value and not by type, so int 1 equals float 1.0. Values of unequal
        // component count skip this branch and go to the general comparison further down.
        if (numeric && ca.size() == cb.size()) {
            eq = ca == cb;
        } else if (a.isNone() || b.isNone()) {
            // If just one side is none they are unequal, and if both are they are equal. After
            // normalised, this is how a null reference passes `== none`.
            eq = a.isNone() && b.isNone();
        } else {
            eq = a == b;
        }
        result = op == "==" ? eq : !eq;
        return true;
    }
    if (op == "<" || op == "<=" || op == ">" || op == ">=") {
        // Ordering is defined for single numbers only. Vectors, strings and bools give an error,
        // so a script line that orders them ends the run with code 2.
        if (!numeric || ca.size() != 1 || cb.size() != 1) {
            error = op + " compares numbers";
            return false;
        }
        const float x = ca[0], y = cb[0];
        result = op == "<" ? x < y : op == "<=" ? x <= y : op == ">" ? x > y : x >= y;
        return true;
    }
    error = "unknown comparison \"" + op + "\"";
    return false;
}

// Loads nothing yet; the default scene waits for ensureScene. `fps` must be above zero, since
// parseSeconds and stepFrames both divide by it.
ScriptRunner::ScriptRunner(Engine& engine, double fps, std::string defaultScene)
    : engine_(engine), fps_(fps), defaultScene_(std::move(defaultScene)) {}

// Loads the default scene the first time a line needs one, so a script may set prefs before any
// scene exists or choose its own with `scene`. The flag is set before loading, so the attempt is
// made once per runner. A scene that already has a name is left in place.
void ScriptRunner::ensureScene() {
    if (sceneStarted_) return;
    sceneStarted_ = true;
    if (!defaultScene_.empty() && engine_.scene().name().empty()) engine_.loadSceneNow(defaultScene_);
}

// Accepts a number from 0 up to the longest whole number of seconds that fits in kMaxFrames at
// this frame rate, so the frame counts worked out from it stay bounded. On failure `seconds` may
// already hold the rejected number, so callers must not use it then.
bool ScriptRunner::parseSeconds(const ScriptToken& token, float& seconds, std::string& error) const {
    const double longest = std::floor(static_cast<double>(kMaxFrames) / fps_);
    Value v;
    if (token.kind == Kind::Word && parseNumber(token.text, v) && v.toFloat(seconds) && seconds >= 0 &&
        seconds <= longest) {
        return true;
    }
    std::ostringstream range;
    range << "expected seconds from 0 to " << static_cast<long long>(longest) << " (" << kMaxFrames << " frames at "
          << fps_ << " fps), got " << cutWord(token.text);
    error = range.str();
    return false;
}

// Each step advances the engine by exactly 1/fps seconds, whatever the real time taken, so a
// script sees the same frame times on each run. The loop ends early once the game has asked to
// quit, so fewer frames than requested may have been played on return.
void ScriptRunner::stepFrames(long frames) {
    ensureScene();
    for (long i = 0; i < frames && !engine_.quitRequested(); ++i) {
        engine_.step(1.0 / fps_);
        ++frames_;
    }
}

int ScriptRunner::runFile(const std::filesystem::path& file, std::ostream& err) {
    std::ifstream in(file);
    if (!in) {
        err << file.string() << ": cannot read the script\n";
        return 2;
    }
    std::stringstream ss;
    ss << in.rdbuf();
    return runText(ss.str(), file.string(), err);
}

// Runs until the first line that does not come out ok. The result is 0 when every line passed, 1
// for a failed expectation and 2 for a line that cannot be tokenized or carried out. Blank and
// comment lines give no tokens but still count, so the reported number matches the text.
int ScriptRunner::runText(const std::string& text, const std::string& label, std::ostream& err) {
    // Recording is switched on before the first line runs because expect-events counts entries in
    // the trace, including those from earlier lines.
    engine_.trace().setRecording(true);
    std::istringstream in(text);
    std::string line;
    int lineNo = 0;
    while (std::getline(in, line)) {
        ++lineNo;
        std::vector<ScriptToken> tokens;
        std::string error;
        if (!tokenizeScriptLine(line, tokens, error)) {
            err << label << ":" << lineNo << ": " << error << "\n";
            return 2;
        }
        if (tokens.empty()) continue;
        ScriptOutcome o = runLine(tokens);
        if (o.kind == ScriptOutcome::Kind::Failed) {
            err << label << ":" << lineNo << ": " << o.message << "\n";
            return 1;
        }
        if (o.kind == ScriptOutcome::Kind::Error) {
            err << label << ":" << lineNo << ": " << o.message << "\n";
            return 2;
        }
    }
    return 0;
}

// The registry is asked first so that a mistyped type name is reported as unknown, apart from a
// real type that this object does not carry. Null is returned in both cases, with `error` set.
Component* ScriptRunner::componentOn(GameObject& go, const std::string& type, std::string& error) {
    if (!engine_.registry().find(type)) {
        error = "unknown component \"" + cutWord(type) + "\"";
        return nullptr;
    }
    Component* c = go.getComponent(type);
    if (!c) error = "no " + type + " on " + go.path();
    return c;
}

// Resolves a path in two stages. The start comes from a handle ($name), from a component in the
// scene (@Type, with an optional [n] and .field) or from a root object's name. The loop at the end
// then walks the remaining "/step" parts. Each start must leave `cur` non-null and `restStart` at
// the first character it did not use. On failure the result is an empty Ref and `error` says why.
Ref<GameObject> ScriptRunner::resolvePath(const ScriptToken& token, std::string& error) {
    const std::string& p = token.text;
    if (p.empty()) {
        error = "empty path";
        return {};
    }
    std::size_t i = 0;
    GameObject* cur = nullptr;
    auto restStart = std::string::npos;
    if (p[0] == '$') {
        std::size_t j = 1;
        while (j < p.size() && isIdentChar(p[j])) ++j;
        const std::string name = p.substr(1, j - 1);
        auto it = handles_.find(name);
        if (it == handles_.end()) {
            error = "no handle $" + cutWord(name) + " (kept by a let line)";
            return {};
        }
        cur = it->second.get();
        // The handle still exists but its object is gone. expectForm searches the message for the
        // words "is destroyed" to turn this case into a failed expectation instead of an error, so
        // the wording here and there must change together.
        if (!cur) {
            error = "$" + name + " is destroyed";
            return {};
        }
        restStart = j;
    } else if (p[0] == '@') {
        ensureScene();
        std::size_t j = 1;
        while (j < p.size() && isIdentChar(p[j])) ++j;
        const std::string type = p.substr(1, j - 1);
        const TypeInfo* info = engine_.registry().find(type);
        if (!info) {
            error = "unknown component \"" + cutWord(type) + "\"";
            return {};
        }
        std::vector<Component*> all = engine_.scene().componentsOfType(*info, true);
        Component* comp = nullptr;
        if (j < p.size() && p[j] == '[') {
            const auto close = p.find(']', j);
            if (close == std::string::npos) {
                error = "a '[' is not closed";
                return {};
            }
            const std::string_view digits = std::string_view(p).substr(j + 1, close - j - 1);
            int k = 0;
            if (!parseIndex(digits, k)) {
                error = badIndex(p.substr(0, close + 1));
                return {};
            }
            if (k >= static_cast<int>(all.size())) {
                error = "@" + type + "[" + std::to_string(k) + "]: the scene has " + std::to_string(all.size()) + " " +
                        type;
                return {};
            }
            comp = all[static_cast<std::size_t>(k)];
            j = close + 1;
        } else {
            // Without an index the type has to be unique in the scene. Picking the first of
            // several would make the script depend on their order without saying so.
            if (all.size() != 1) {
                error = "@" + type + ": the scene has " + std::to_string(all.size()) + " " + type + ", not one";
                return {};
            }
            comp = all.front();
        }
        cur = &comp->gameObject();
        // Follows a field of the component to the object it refers to: @T.marks[1]/#0 reads the
        // list `marks` from the only T, takes entry 1 and then goes on to that object's first
        // child.
        if (j < p.size() && p[j] == '.') {
            std::size_t k = j + 1;
            while (k < p.size() && isIdentChar(p[k])) ++k;
            const std::string field = p.substr(j + 1, k - j - 1);
            const FieldInfo* f = comp->typeInfo().findField(field);
            if (!f) {
                error = type + " has no field " + cutWord(field);
                return {};
            }
            Value v = f->get(*comp);
            if (k < p.size() && p[k] == '[') {
                const auto close = p.find(']', k);
                if (close == std::string::npos) {
                    error = "a '[' is not closed";
                    return {};
                }
                const std::string_view digits = std::string_view(p).substr(k + 1, close - k - 1);
                int idx = 0;
                if (!parseIndex(digits, idx)) {
                    error = badIndex(p.substr(0, close + 1));
                    return {};
                }
                const ValueList* list = v.as<ValueList>();
                if (!list || idx >= static_cast<int>(list->size())) {
                    error = type + "." + field + "[" + std::to_string(idx) + "]: no such entry";
                    return {};
                }
                // Copy out first: the list lives inside v.
                Value entry = (*list)[static_cast<std::size_t>(idx)];
                v = std::move(entry);
                k = close + 1;
            }
            const Ref<Object>* r = v.as<Ref<Object>>();
            Object* o = r ? r->get() : nullptr;
            // A field may refer to a component as well as to an object; the component's own object
            // is taken so that the walk can go on from it. With a null `o` both casts give null
            // and the error below is reported.
            if (auto* c = dynamic_cast<Component*>(o)) o = &c->gameObject();
            cur = dynamic_cast<GameObject*>(o);
            if (!cur) {
                error = type + "." + field + " does not name an object (it is " + v.describe() + ")";
                return {};
            }
            j = k;
        }
        restStart = j;
    } else {
        ensureScene();
        // From the scene root: the first step names a root object.
        const auto slash = p.find('/');
        // With no slash `slash` is npos, so substr takes the whole path as the root's name and
        // `restStart` becomes the end, which skips the loop below.
        const std::string first = p.substr(0, slash);
        cur = findObjectPath(engine_.scene().roots(), first);
        if (!cur) {
            error = "no object \"" + cutWord(first) + "\" at the scene root";
            return {};
        }
        restStart = slash == std::string::npos ? p.size() : slash;
    }
    // Remaining "/step" parts.
    i = restStart;
    // On each pass `i` stands on the '/' before a step. For "Room/#0/%AI[1]" it starts at 4, the
    // first pass takes "#0" and moves it to 7, and the second takes "%AI[1]" and moves it to the
    // end. A trailing slash gives an empty step and is refused, and text stuck to an index, as in
    // "@T[0]x", stops at the check below.
    while (i < p.size()) {
        if (p[i] != '/') {
            error = "unexpected \"" + cutWord(p.substr(i)) + "\" in the path";
            return {};
        }
        const auto next = p.find('/', i + 1);
        const std::string step = p.substr(i + 1, next == std::string::npos ? std::string::npos : next - i - 1);
        i = next == std::string::npos ? p.size() : next;
        if (step.empty()) {
            error = "empty step in the path";
            return {};
        }
        GameObject* nextObj = nullptr;
        if (step[0] == '#') {
            int k = 0;
            if (!parseIndex(std::string_view(step).substr(1), k)) {
                error = cur->path() + ": " + badIndex(step);
                return {};
            }
            nextObj = cur->child(k);
            if (!nextObj) {
                error = cur->path() + " has no child #" + std::to_string(k) + " (it has " +
                        std::to_string(cur->childCount()) + ")";
                return {};
            }
        } else if (step[0] == '%') {
            std::string type = step.substr(1);
            int k = 0;
            if (auto open = type.find('['); open != std::string::npos) {
                const bool closed = type.back() == ']';
                // Cuts out what stands between the brackets: for "AI[1]" the size is 5 and `open`
                // is 2, so 5 - 2 - 2 leaves the single character "1". A missing ']' is reported
                // through the same message as a bad index.
                const std::string_view digits =
                    std::string_view(type).substr(open + 1, type.size() - open - (closed ? 2 : 1));
                if (!closed || !parseIndex(digits, k)) {
                    error = cur->path() + ": " + badIndex(step);
                    return {};
                }
                type = type.substr(0, open);
            }
            const TypeInfo* info = engine_.registry().find(type);
            if (!info) {
                error = "unknown component \"" + cutWord(type) + "\"";
                return {};
            }
            std::vector<Component*> found;
            // Walks the subtree depth first, parents before children, starting with `cur` itself.
            // Children are pushed last to first so that the first one is popped first. This fixes
            // the numbering that %Type[n] relies on, so changing the order would make existing
            // scripts point at other objects.
            std::vector<GameObject*> stack{cur};
            while (!stack.empty()) {
                GameObject* g = stack.back();
                stack.pop_back();
                for (const auto& c : g->components()) {
                    // isA also accepts derived types, so a step that names a base class counts
                    // components of its subclasses too.
                    if (c->typeInfo().isA(*info)) found.push_back(c.get());
                }
                for (int ch = g->childCount() - 1; ch >= 0; --ch) stack.push_back(g->child(ch));
            }
            if (k >= static_cast<int>(found.size())) {
                error = cur->path() + " holds " + std::to_string(found.size()) + " " + type + ", no [" +
                        std::to_string(k) + "]";
                return {};
            }
            nextObj = &found[static_cast<std::size_t>(k)]->gameObject();
        } else {
            nextObj = cur->find(step);
            if (!nextObj) {
                error = cur->path() + " has no child \"" + cutWord(step) + "\"";
                return {};
            }
        }
        cur = nextObj;
    }
    return Ref<GameObject>(cur);
}

// Evaluates the inside of a read, PATH Component.field, where the field may carry [n] and then
// .size. The suffixes are taken off from the right: "marks[2].size" first loses ".size", then
// "[2]", leaving the field "marks" with index 2, and the result is the length of entry 2.
bool ScriptRunner::readMember(const ScriptToken& read, Value& out, std::string& error) {
    std::vector<ScriptToken> inner;
    if (!tokenizeScriptLine(read.text, inner, error)) return false;
    if (inner.size() != 2 || inner[1].kind != Kind::Word) {
        error = "a read is (PATH Component.field)";
        return false;
    }
    Ref<GameObject> go = resolvePath(inner[0], error);
    if (!go) return false;
    const std::string& member = inner[1].text;
    const auto dot = member.find('.');
    if (dot == std::string::npos) {
        error = "expected Component.field, got " + cutWord(member);
        return false;
    }
    const std::string type = member.substr(0, dot);
    std::string field = member.substr(dot + 1);
    Component* c = componentOn(*go, type, error);
    if (!c) return false;
    bool wantSize = false;
    // -1 means that no index was written. parseIndex never produces a negative number, so the two
    // cannot be confused.
    int index = -1;
    // The length test makes sure that a field name is left over. For "List.size" the part after
    // the dot is just "size", which does not match and is looked up as an ordinary field.
    if (field.size() > 5 && field.compare(field.size() - 5, 5, ".size") == 0) {
        wantSize = true;
        field.resize(field.size() - 5);
    }
    if (auto open = field.find('['); open != std::string::npos) {
        const bool closed = field.back() == ']';
        const std::string_view digits =
            std::string_view(field).substr(open + 1, field.size() - open - (closed ? 2 : 1));
        if (!closed || !parseIndex(digits, index)) {
            error = badIndex(member);
            return false;
        }
        field.resize(open);
    }
    Value v;
    // `enabled` is read from the component directly and not through its field table; `set` in
    // runLine treats the name the same way.
    if (field == "enabled") {
        v = Value(c->enabled());
    } else {
        const FieldInfo* f = c->typeInfo().findField(field);
        if (!f) {
            error = cutWord(type) + " has no field " + cutWord(field);
            return false;
        }
        v = f->get(*c);
    }
    if (index >= 0) {
        // A vector's entries are its components: position[1] is the height.
        if (readVectorComponent(v, index)) {
            out = std::move(v);
            return true;
        }
        const ValueList* list = v.as<ValueList>();
        if (!list) {
            error = type + "." + field + " is not an array";
            return false;
        }
        if (index >= static_cast<int>(list->size())) {
            error =
                type + "." + field + "[" + std::to_string(index) + "]: the array has " + std::to_string(list->size());
            return false;
        }
        Value entry = (*list)[static_cast<std::size_t>(index)];  // the list lives inside v
        v = std::move(entry);
    }
    if (wantSize) {
        const ValueList* list = v.as<ValueList>();
        if (!list) {
            error = type + "." + field + " is not an array";
            return false;
        }
        v = Value(static_cast<int>(list->size()));
    }
    out = std::move(v);
    return true;
}

// Parses one value starting at `at` and moves `at` past it, so callers can go on with what follows
// or read several values in a row. A value is one token, or three when a read is followed by "+ N"
// or "- N". On failure `at` has already moved.
bool ScriptRunner::parseValue(const std::vector<ScriptToken>& tokens, std::size_t& at, Value& out, std::string& error) {
    if (at >= tokens.size()) {
        error = "a value is missing";
        return false;
    }
    const ScriptToken& t = tokens[at++];
    switch (t.kind) {
        case Kind::String: out = Value(t.text); return true;
        case Kind::Vector: return parseVector(t.text, out, error);
        case Kind::Read: {
            if (!readMember(t, out, error)) return false;
            // The sign has to be a word of its own. In "(A B.c) -2" the next token is "-2", so the
            // read ends here and "-2" is left over for the caller.
            if (at + 1 < tokens.size() && tokens[at].kind == Kind::Word &&
                (tokens[at].text == "+" || tokens[at].text == "-")) {
                const bool plus = tokens[at].text == "+";
                Value n;
                float base, delta;
                if (!parseNumber(tokens[at + 1].text, n) || !n.toFloat(delta) || !out.toFloat(base)) {
                    error = "+ and - take a number after a numeric read";
                    return false;
                }
                const float r = plus ? base + delta : base - delta;
                if (!std::isfinite(r)) {
                    error = "(" + cutWord(t.text) + ") " + tokens[at].text + " " + cutWord(tokens[at + 1].text) +
                            " is out of range (a finite number within +-3.4e38)";
                    return false;
                }
                // Whole numbers stay whole: an int read of 5 with "+ 1" is worked out as 6.0 and
                // turned back into int 6, while "+ 0.5" leaves the float 5.5. This lets the result
                // go where an int is asked for.
                int whole = 0;
                if (out.is<int>() && n.is<int>() && Value(r).toInt(whole)) {
                    out = Value(whole);
                } else {
                    out = Value(r);
                }
                at += 2;
            }
            return true;
        }
        case Kind::Word: {
            // The order decides what a bare word means: the three keywords, then a number, then a
            // path. A root object called "true" or "12" therefore cannot be named by its bare name
            // as a value.
            if (t.text == "true") return out = Value(true), true;
            if (t.text == "false") return out = Value(false), true;
            if (t.text == "none") return out = Value(), true;
            switch (readNumber(t.text, out)) {
                case NumberWord::Number: return true;
                // An out-of-range number stops here with its own message; going on would report it
                // as an object that could not be found.
                case NumberWord::OutOfRange: error = outOfRange(t.text); return false;
                case NumberWord::NotANumber: break;
            }
            Ref<GameObject> go = resolvePath(t, error);
            if (!go) return false;
            out = Value(Ref<Object>(go.get()));
            return true;
        }
    }
    error = "bad value";
    return false;
}

namespace {
bool isComparison(const std::string& s) {
    return s == "==" || s == "!=" || s == "<" || s == "<=" || s == ">" || s == ">=" || s == "~=";
}
// Writes tokens `from` up to but not including `to` back as script text, with the quotes and
// brackets the tokenizer removed. Besides messages, `expect` uses the result as the text of a
// read, which is tokenized again, so each kind must get its own marks back.
std::string words(const std::vector<ScriptToken>& tokens, std::size_t from, std::size_t to) {
    std::string s;
    for (std::size_t i = from; i < to && i < tokens.size(); ++i) {
        if (!s.empty()) s += ' ';
        switch (tokens[i].kind) {
            case Kind::String: s += "\"" + tokens[i].text + "\""; break;
            case Kind::Vector: s += "[" + tokens[i].text + "]"; break;
            case Kind::Read: s += "(" + tokens[i].text + ")"; break;
            case Kind::Word: s += tokens[i].text; break;
        }
    }
    return s;
}
}  // namespace

// Shared tail of every comparing form: OP VALUE [within T], starting at `at`.
struct Comparison {
    std::string op;
    Value expected;
    // When false, judge passes a null tolerance and `~=` uses its relative default. A tolerance of
    // 0 that was written out is thus kept apart from none at all.
    bool hasTolerance = false;
    float tolerance = 0;
};

// Reads the tail from `at` to the end of the line and accepts nothing after it, so a stray word is
// an error and not silently dropped. The expected value may itself be a read, which is evaluated
// at this moment and so again on each try of an `until`.
static bool parseComparison(ScriptRunner& runner, const std::vector<ScriptToken>& t, std::size_t at, Comparison& c,
                            std::string& error) {
    if (at >= t.size() || t[at].kind != Kind::Word || !isComparison(t[at].text)) {
        error = "expected a comparison (== != < <= > >= ~=)";
        return false;
    }
    c.op = t[at++].text;
    if (!runner.parseValue(t, at, c.expected, error)) return false;
    if (at < t.size() && t[at].kind == Kind::Word && t[at].text == "within") {
        ++at;
        Value tol;
        if (at >= t.size() || !parseNumber(t[at].text, tol) || !tol.toFloat(c.tolerance)) {
            error = "within takes a number";
            return false;
        }
        c.hasTolerance = true;
        ++at;
    }
    if (at != t.size()) {
        error = "unexpected \"" + cutWord(words(t, at, t.size())) + "\"";
        return false;
    }
    return true;
}

// Maps the three results of a comparison onto outcomes: values that cannot be compared are an
// error, a true comparison is ok, and a false one is a failure that quotes both sides. `what` is
// how the message names the left side.
static ScriptOutcome judge(const std::string& what, const Value& actual, const Comparison& c) {
    bool result = false;
    std::string error;
    if (!compareValues(actual, c.op, c.expected, c.hasTolerance ? &c.tolerance : nullptr, result, error)) {
        return ScriptOutcome::error(error);
    }
    if (result) return ScriptOutcome::ok();
    return ScriptOutcome::failed("expected " + what + " " + c.op + " " + cutWord(c.expected.describe()) +
                                 (c.hasTolerance ? " within " + Value(c.tolerance).describe() : "") + ", got " +
                                 cutWord(actual.describe()));
}

// Evaluates one expectation whose name is at `first`: 0 for a plain line, 2 when it follows `until
// SECONDS`. `until` calls this again after each frame, so nothing looked up here is kept between
// calls. Return failed for conditions that may still come true and error for lines that make no
// sense, since only a failure is tried again.
ScriptOutcome ScriptRunner::expectForm(const std::vector<ScriptToken>& t, std::size_t first) {
    const std::string& cmd = t[first].text;
    std::string error;
    auto argc = t.size() - first - 1;
    auto boolArg = [&](std::size_t i, bool& out) {
        if (i >= t.size() || t[i].kind != Kind::Word || (t[i].text != "true" && t[i].text != "false")) return false;
        out = t[i].text == "true";
        return true;
    };
    if (cmd == "expect") {
        if (argc < 4) return ScriptOutcome::error("expect PATH Component.field OP VALUE");
        // Path and member are joined back into a read so that `expect` and a value in parentheses
        // share readMember. For `expect "Big Door" Door.open == true` the text becomes "Big Door"
        // Door.open, with the quotes kept so that the name stays one token.
        ScriptToken read{Kind::Read, words(t, first + 1, first + 3)};
        Value actual;
        if (!readMember(read, actual, error)) {
            // A destroyed handle is a failed expectation, while other path problems are errors.
            // Waiting with `until` on an object that does not exist yet therefore ends at once.
            if (error.find("is destroyed") != std::string::npos)
                return ScriptOutcome::failed("expected " + cutWord(read.text) + ", got destroyed");
            return ScriptOutcome::error(error);
        }
        Comparison c;
        if (!parseComparison(*this, t, first + 3, c, error)) return ScriptOutcome::error(error);
        return judge(cutWord(t[first + 2].text), actual, c);
    }
    if (cmd == "expect-pref") {
        if (argc < 3) return ScriptOutcome::error("expect-pref KEY OP VALUE");
        const std::string& key = t[first + 1].text;
        Comparison c;
        if (!parseComparison(*this, t, first + 2, c, error)) return ScriptOutcome::error(error);
        Value actual;
        const PrefValue pv = engine_.prefs().peek(key);
        // A saved value that is not an int, float or string leaves `actual` as none, which a
        // script can test with `== none`.
        if (auto i = std::get_if<int>(&pv)) actual = Value(*i);
        if (auto f = std::get_if<float>(&pv)) actual = Value(*f);
        if (auto s = std::get_if<std::string>(&pv)) actual = Value(*s);
        return judge("saved key " + cutWord(key), actual, c);
    }
    if (cmd == "expect-active" || cmd == "expect-visible") {
        bool want;
        if (argc != 2 || !boolArg(first + 2, want)) return ScriptOutcome::error(cmd + " PATH true|false");
        Ref<GameObject> go = resolvePath(t[first + 1], error);
        if (!go) {
            if (error.find("is destroyed") != std::string::npos)
                return ScriptOutcome::failed("expected " + cutWord(t[first + 1].text) + " " +
                                             (want ? "true" : "false") + ", got destroyed");
            return ScriptOutcome::error(error);
        }
        // "Active" is the object's own flag. "Visible" also needs its parents to be active, and
        // says nothing about whether the object is on screen.
        const bool got = cmd == "expect-active" ? go->activeSelf() : go->activeInHierarchy();
        if (got == want) return ScriptOutcome::ok();
        return ScriptOutcome::failed(std::string("expected ") + go->path() +
                                     (cmd == "expect-active" ? " active " : " visible ") + (want ? "true" : "false") +
                                     ", got " + (got ? "true" : "false"));
    }
    if (cmd == "expect-scene") {
        if (argc != 1) return ScriptOutcome::error("expect-scene NAME");
        // Makes sure that the default scene has had its chance to load before the name is read, in
        // case this is the first line that needs a scene.
        ensureScene();
        const std::string& got = engine_.scene().name();
        if (got == t[first + 1].text) return ScriptOutcome::ok();
        return ScriptOutcome::failed("expected scene " + cutWord(t[first + 1].text) + ", got " +
                                     (got.empty() ? "(none)" : got));
    }
    if (cmd == "expect-timescale") {
        Comparison c;
        if (!parseComparison(*this, t, first + 1, c, error)) return ScriptOutcome::error(error);
        return judge("time scale", Value(engine_.time().timeScale()), c);
    }
    if (cmd == "expect-log") {
        if (argc != 1 || t[first + 1].kind != Kind::String) return ScriptOutcome::error("expect-log \"text\"");
        if (engine_.log().contains(t[first + 1].text)) return ScriptOutcome::ok();
        return ScriptOutcome::failed("expected a log line containing \"" + cutWord(t[first + 1].text) + "\", got none");
    }
    if (cmd == "expect-no-log") {
        // What must not have happened: a scene that was never asked for, a refused request.
        if (argc != 1 || t[first + 1].kind != Kind::String) return ScriptOutcome::error("expect-no-log \"text\"");
        if (!engine_.log().contains(t[first + 1].text)) return ScriptOutcome::ok();
        return ScriptOutcome::failed("expected no log line containing \"" + cutWord(t[first + 1].text) + "\", got one");
    }
    if (cmd == "expect-run") {
        if (argc < 3) return ScriptOutcome::error("expect-run Class.member OP VALUE");
        const RunValues::Entry* e = engine_.runValues().find(t[first + 1].text);
        if (!e) return ScriptOutcome::error("no run-wide value " + cutWord(t[first + 1].text));
        Comparison c;
        if (!parseComparison(*this, t, first + 2, c, error)) return ScriptOutcome::error(error);
        return judge(t[first + 1].text, e->get(), c);
    }
    if (cmd == "expect-count") {
        if (argc < 4) return ScriptOutcome::error("expect-count PATH Component OP VALUE");
        Ref<GameObject> go = resolvePath(t[first + 1], error);
        if (!go) return ScriptOutcome::error(error);
        const TypeInfo* info = engine_.registry().find(t[first + 2].text);
        if (!info) return ScriptOutcome::error("unknown component \"" + cutWord(t[first + 2].text) + "\"");
        int count = 0;
        for (Component* c : go->getComponentsInChildren<Component>(false)) {
            // Counts components that are enabled on active objects, subclasses of the named type
            // included, so disabling one lowers the count without destroying it.
            if (c->typeInfo().isA(*info) && c->isActiveAndEnabled()) ++count;
        }
        Comparison c;
        if (!parseComparison(*this, t, first + 3, c, error)) return ScriptOutcome::error(error);
        return judge("active " + cutWord(t[first + 2].text) + " under " + go->path(), Value(count), c);
    }
    if (cmd == "expect-events") {
        if (argc < 3) return ScriptOutcome::error("expect-events NAME [key=value ...] OP VALUE");
        const std::string& name = t[first + 1].text;
        std::vector<std::pair<std::string, std::string>> fields;
        std::size_t i = first + 2;
        // Collects filters until the first word that is a comparison. `expect-events shot
        // by=player >= 2` gives one filter, by = player, and leaves ">= 2" to parseComparison.
        // Only the first '=' splits a pair, so a value may contain more, and quoting the whole
        // pair allows blanks in it.
        for (; i < t.size() && !(t[i].kind == Kind::Word && isComparison(t[i].text)); ++i) {
            const auto eq = t[i].text.find('=');
            if (eq == std::string::npos) return ScriptOutcome::error("expected key=value, got " + cutWord(t[i].text));
            fields.emplace_back(t[i].text.substr(0, eq), t[i].text.substr(eq + 1));
        }
        Comparison c;
        if (!parseComparison(*this, t, i, c, error)) return ScriptOutcome::error(error);
        return judge("events " + cutWord(words(t, first + 1, i)),
                     Value(static_cast<int>(engine_.trace().count(name, fields))),
                     c);
    }
    // Added commands can serve as expectations only if their name starts with "expect-", which
    // also makes them usable after `until`. Built-in forms are matched earlier and so take
    // precedence. The handler gets the arguments without the command name.
    if (auto it = commands_.find(cmd); it != commands_.end() && cmd.rfind("expect-", 0) == 0) {
        return it->second(*this, std::vector<ScriptToken>(t.begin() + static_cast<long>(first) + 1, t.end()));
    }
    return ScriptOutcome::error("unknown expectation \"" + cutWord(cmd) + "\"");
}

ScriptOutcome ScriptRunner::runLine(const std::vector<ScriptToken>& t) {
    // Needs at least one token; runText skips empty lines before it calls this.
    const std::string& cmd = t[0].text;
    const std::size_t argc = t.size() - 1;
    std::string error;
    if (t[0].kind != Kind::Word) return ScriptOutcome::error("a line starts with a command");
    // Every command that begins with "expect" goes to expectForm and never reaches the lookup of
    // added commands at the end of this function.
    if (cmd.rfind("expect", 0) == 0) return expectForm(t, 0);
    if (cmd == "until") {
        float s;
        if (argc < 2) return ScriptOutcome::error("until SECONDS expect-...");
        if (!parseSeconds(t[1], s, error)) return ScriptOutcome::error("until SECONDS expect-...: " + error);
        if (t[2].text.rfind("expect", 0) != 0) return ScriptOutcome::error("until takes an expect form");
        const long limit = std::lround(s * fps_);
        // The condition is tried once before any frame is played, so `until 0 expect-...` is a
        // plain check. At 60 fps `until 1.5` allows 90 frames and so up to 91 tries. An error ends
        // the wait at once, with its message unchanged.
        ScriptOutcome o = expectForm(t, 2);
        // A game that quit plays no more frames, so waiting on could only spin.
        for (long f = 0; o.kind == ScriptOutcome::Kind::Failed && f < limit && !engine_.quitRequested(); ++f) {
            stepFrames(1);
            o = expectForm(t, 2);
        }
        if (o.kind == ScriptOutcome::Kind::Failed) o.message += " (after " + Value(s).describe() + " s)";
        return o;
    }
    if (cmd == "scene") {
        if (argc != 1) return ScriptOutcome::error("scene NAME");
        // Set before loading so that ensureScene does not bring in the default scene on top of the
        // script's own choice, even if the load fails.
        sceneStarted_ = true;
        auto errors = engine_.loadSceneNow(t[1].text);
        if (!errors.empty()) {
            std::string all;
            // The loader's errors name the scene file, so a name of megabytes is cut in each.
            for (const auto& e : errors) all += (all.empty() ? "" : "\n  ") + Log::printable(e, 400);
            return ScriptOutcome::error("scene " + cutWord(t[1].text) + " did not load: " + all);
        }
        return ScriptOutcome::ok();
    }
    if (cmd == "run") {
        float s;
        if (argc != 1) return ScriptOutcome::error("run SECONDS");
        if (!parseSeconds(t[1], s, error)) return ScriptOutcome::error("run SECONDS: " + error);
        // Time is rounded to whole frames: at 30 fps `run 0.01` is 0.3 of a frame and plays none,
        // while `run 0.02` is 0.6 and plays one.
        stepFrames(std::lround(s * fps_));
        return ScriptOutcome::ok();
    }
    if (cmd == "frames") {
        Value v;
        int n;
        if (argc != 1) return ScriptOutcome::error("frames N");
        if (!parseNumber(t[1].text, v) || !v.toInt(n) || n < 0) {
            return ScriptOutcome::error("frames N: expected a whole number from 0 to " + std::to_string(kMaxFrames) +
                                        ", got " + cutWord(t[1].text));
        }
        stepFrames(n);
        return ScriptOutcome::ok();
    }
    if (cmd == "pref") {
        if (argc < 2) return ScriptOutcome::error("pref set|set-float|set-string|delete KEY [VALUE]");
        const std::string& sub = t[1].text;
        const std::string& key = t[2].text;
        Prefs& prefs = engine_.prefs();
        if (sub == "delete") {
            if (argc != 2) return ScriptOutcome::error("pref delete KEY");
            prefs.deleteKey(key);
            return ScriptOutcome::ok();
        }
        // With exactly one token left for the value, a read works here but a read with "+ N" does
        // not, as that would take three tokens.
        if (argc != 3) return ScriptOutcome::error("pref " + cutWord(sub) + " KEY VALUE");
        std::size_t at = 3;
        Value v;
        if (!parseValue(t, at, v, error)) return ScriptOutcome::error(error);
        if (sub == "set") {
            int i;
            if (!v.toInt(i)) return ScriptOutcome::error("pref set takes a whole number, got " + v.describe());
            prefs.setInt(key, i);
        } else if (sub == "set-float") {
            float f;
            if (!v.toFloat(f)) return ScriptOutcome::error("pref set-float takes a number, got " + v.describe());
            prefs.setFloat(key, f);
        } else if (sub == "set-string") {
            // The text has to be quoted. A bare word would have been parsed as a keyword, a number
            // or an object path and is not a string.
            const std::string* s = v.as<std::string>();
            if (!s) return ScriptOutcome::error("pref set-string takes a \"string\", got " + v.describe());
            prefs.setString(key, *s);
        } else {
            return ScriptOutcome::error("unknown pref command \"" + cutWord(sub) + "\"");
        }
        return ScriptOutcome::ok();
    }
    if (cmd == "key") {
        if (argc != 2 || (t[2].text != "down" && t[2].text != "up")) return ScriptOutcome::error("key NAME down|up");
        engine_.input().setButton(t[1].text, t[2].text == "down");
        return ScriptOutcome::ok();
    }
    if (cmd == "axis") {
        Value v;
        float f;
        if (argc != 2) return ScriptOutcome::error("axis \"NAME\" VALUE");
        // Checked apart so that a number past a float's range gets its own message and not just
        // the usage line.
        if (readNumber(t[2].text, v) == NumberWord::OutOfRange) return ScriptOutcome::error(outOfRange(t[2].text));
        if (!parseNumber(t[2].text, v) || !v.toFloat(f)) return ScriptOutcome::error("axis \"NAME\" VALUE");
        engine_.input().setAxis(t[1].text, f);
        return ScriptOutcome::ok();
    }
    if (cmd == "call" || cmd == "set") {
        if (argc < 2) return ScriptOutcome::error(cmd + " PATH Component.member ...");
        Ref<GameObject> go = resolvePath(t[1], error);
        if (!go) return ScriptOutcome::error(error);
        const std::string& member = t[2].text;
        const auto dot = member.find('.');
        if (dot == std::string::npos) return ScriptOutcome::error("expected Component.member, got " + cutWord(member));
        Component* c = componentOn(*go, member.substr(0, dot), error);
        if (!c) return ScriptOutcome::error(error);
        const std::string name = member.substr(dot + 1);
        std::vector<Value> args;
        // parseValue moves `at` on by one token or, for a read with arithmetic, by three, so `(A
        // B.c) + 1` counts as a single argument. All arguments are parsed before the member is
        // looked up, and a bad one stops the line before the component is touched.
        for (std::size_t at = 3; at < t.size();) {
            Value v;
            if (!parseValue(t, at, v, error)) return ScriptOutcome::error(error);
            args.push_back(std::move(v));
        }
        if (cmd == "call") {
            const OpInfo* op = c->typeInfo().findOp(name);
            if (!op) return ScriptOutcome::error(c->typeName() + " has no operation " + cutWord(name));
            if (!op->call(*c, args, error)) return ScriptOutcome::error(member + ": " + error);
            return ScriptOutcome::ok();
        }
        if (args.size() != 1) return ScriptOutcome::error("set PATH Component.field VALUE");
        // As in readMember, `enabled` is not looked up as a field. Only a real bool is taken, so 1
        // or 0 is refused.
        if (name == "enabled") {
            const bool* b = args[0].as<bool>();
            if (!b) return ScriptOutcome::error("enabled takes true or false");
            c->setEnabled(*b);
            return ScriptOutcome::ok();
        }
        const FieldInfo* f = c->typeInfo().findField(name);
        if (!f) return ScriptOutcome::error(c->typeName() + " has no field " + cutWord(name));
        if (!f->set(*c, args[0], error)) return ScriptOutcome::error(member + ": " + error);
        return ScriptOutcome::ok();
    }
    if (cmd == "let") {
        if (argc != 2 || t[1].kind != Kind::Word) return ScriptOutcome::error("let NAME PATH");
        Ref<GameObject> go = resolvePath(t[2], error);
        if (!go) return ScriptOutcome::error(error);
        // The handle keeps the object and not the path, so it still names the same object after a
        // rename or move. The path is resolved before the assignment, so `let boss $boss/#0` can
        // step down from the old handle to its first child. Using a name again replaces the
        // earlier handle.
        handles_[t[1].text] = go;
        return ScriptOutcome::ok();
    }
    if (cmd == "activate") {
        if (argc != 2 || (t[2].text != "true" && t[2].text != "false"))
            return ScriptOutcome::error("activate PATH true|false");
        Ref<GameObject> go = resolvePath(t[1], error);
        if (!go) return ScriptOutcome::error(error);
        // Changes the object's own flag, the one expect-active reads. Under an inactive parent
        // expect-visible stays false.
        go->setActive(t[2].text == "true");
        return ScriptOutcome::ok();
    }
    if (cmd == "run-set") {
        if (argc != 2) return ScriptOutcome::error("run-set Class.member VALUE");
        const RunValues::Entry* e = engine_.runValues().find(t[1].text);
        if (!e) return ScriptOutcome::error("no run-wide value " + cutWord(t[1].text));
        std::size_t at = 2;
        Value v;
        if (!parseValue(t, at, v, error)) return ScriptOutcome::error(error);
        // The entry may refuse the value, in which case its reason is passed on with the member's
        // name in front.
        if (!e->set(v, error)) return ScriptOutcome::error(t[1].text + ": " + error);
        return ScriptOutcome::ok();
    }
    // Added commands are tried last, so they cannot replace a built-in of the same name. The
    // handler gets the runner itself and may step frames or resolve paths through it, as `look-at`
    // does.
    if (auto it = commands_.find(cmd); it != commands_.end()) {
        return it->second(*this, std::vector<ScriptToken>(t.begin() + 1, t.end()));
    }
    return ScriptOutcome::error("unknown command \"" + cutWord(cmd) + "\"");
}

}  // namespace sr::app
