/*
 * Turns recipe text into a Recipe of checked pieces, driven by a table that says which name,
 * numbers and arguments each piece takes. ParseRecipe cuts the text into lines and statements, the
 * parser matches the statement's tokens against the table row for its first word, checks the
 * values and then stores the piece. A faulty statement adds one error and no piece, and parsing
 * goes on, so one run can report faults in several statements. When errors are present the recipe
 * may therefore be only partly filled. Whether a gate's 'to' names an existing piece is not
 * checked here.
 */
#include "tools/levels/recipe/Recipe.h"

#include <fmt/format.h>

#include <cctype>
#include <charconv>
#include <cmath>
#include <optional>
#include <sstream>

namespace recipe {

// The fallback covers an absent argument as well as one with too few numbers, such as a flag or a
// word argument, which store none. The index must be zero or more.
double Piece::Num(const std::string& key, double fallback, int index) const {
    auto it = args.find(key);
    if (it == args.end() || static_cast<int>(it->second.numbers.size()) <= index) return fallback;
    return it->second.numbers[static_cast<std::size_t>(index)];
}

namespace {

// With None, the token after the piece word is never taken as a name. Optional leaves the name
// empty when none is given, and Required makes that an error.
enum class Naming { None, Optional, Required };
// Chooses where a value is stored: numbers go to the argument's number list, a word must pass
// IsName and goes to its word field.
enum class Kind { Number, Word };

// One argument a piece accepts. A row such as {"y", 1} relies on the defaults: an optional
// argument with one number.
struct ArgForm {
    const char* key;
    int arity;  // values after the key; 0 for a flag
    bool required = false;
    Kind kind = Kind::Number;
};

struct PieceForm {
    const char* word;
    Naming naming;
    int positional;  // numbers right after the word (and name)
    std::vector<ArgForm> args;
    std::vector<std::vector<const char*>> oneOf;  // flag groups of which exactly one is given
};

const ArgForm kAt{"at", 2, true};

// Every piece a recipe can hold, with its arguments.
const std::vector<PieceForm>& Forms() {
    // Built on the first call and kept until the program ends, so the pointers FindForm and
    // FindArg hand out stay valid. The order of arguments in a row decides which missing one is
    // reported first.
    static const std::vector<PieceForm> forms = {
        {"level", Naming::Required, 0, {{"difficulty", 1}}, {}},
        {"floor", Naming::None, 0, {{"size", 2}}, {}},
        {"walls", Naming::None, 0, {{"normal", 0}, {"bounce", 0}}, {{"normal", "bounce"}}},
        {"start", Naming::None, 2, {}, {}},
        {"keypos", Naming::None, 2, {{"y", 1}}, {}},
        {"target", Naming::Optional, 0, {kAt, {"y", 1}, {"size", 1}, {"color", 1}}, {}},
        {"row", Naming::None, 0, {{"targets", 1, true}, kAt, {"gap", 1}, {"first", 1}}, {}},
        {"stack", Naming::None, 0, {{"targets", 1, true}, kAt, {"first", 1}}, {}},
        {"pyramid", Naming::None, 0, {{"targets", 1, true}, kAt, {"gap", 1}, {"first", 1}}, {}},
        {"brickwall", Naming::None, 0, {{"bricks", 2, true}, kAt, {"brick", 3}, {"stagger", 0}, {"first", 1}}, {}},
        {"ring", Naming::None, 0, {{"targets", 1, true}, kAt, {"radius", 1, true}, {"first", 1}}, {}},
        {"line", Naming::None, 0, {{"targets", 1, true}, {"from", 2, true}, {"to", 2, true}, {"first", 1}}, {}},
        {"bomb", Naming::Optional, 0, {kAt, {"radius", 1}, {"power", 1}}, {}},
        {"bombs", Naming::None, 0, {{"count", 1, true}, {"from", 2, true}, {"to", 2, true}, {"radius", 1}, {"power", 1}}, {}},
        {"dominoes", Naming::None, 0, {{"count", 1, true}, kAt, {"step", 2, true}}, {}},
        {"building", Naming::Optional, 0, {kAt, {"size", 3, true}, {"cut", 3, true}}, {}},
        {"figure", Naming::Optional, 0, {kAt, {"turn", 1}}, {}},
        {"wall", Naming::Required, 0, {kAt, {"size", 2, true}, {"height", 1}, {"bounce", 0}}, {}},
        {"accelerator", Naming::Optional, 0, {kAt, {"size", 1}, {"force", 3, true}}, {}},
        {"gate", Naming::Required, 0, {kAt, {"to", 1, true, Kind::Word}, {"direction", 3}, {"color", 3}}, {}},
        {"whirlpool", Naming::Optional, 0, {kAt, {"size", 1}}, {}},
        {"goal", Naming::Optional, 0, {kAt}, {}},
        {"mover", Naming::Required, 0, {kAt, {"move", 3, true}, {"time", 1, true}, {"color", 1}}, {}},
        {"sweeper", Naming::Required, 0, {kAt, {"size", 2, true}, {"move", 3, true}, {"time", 1, true}}, {}},
        {"bumper", Naming::Optional, 0, {kAt, {"stops", 1, false, Kind::Word}}, {}},
        {"path", Naming::None, 0, {{"diamonds", 0}, {"from", 2, true}, {"to", 2, true}, {"count", 1, true}, {"y", 1}}, {}},
    };
    return forms;
}

const PieceForm* FindForm(std::string_view word) {
    for (const PieceForm& s : Forms())
        if (word == s.word) return &s;
    return nullptr;
}

// The search stays within one piece's row because the same key differs between pieces: 'size'
// takes one number for a target, two for a floor and three for a building.
const ArgForm* FindArg(const PieceForm& form, std::string_view key) {
    for (const ArgForm& a : form.args)
        if (key == a.key) return &a;
    return nullptr;
}

// The whole token must be a finite number, so "3x" and "inf" both give nullopt. from_chars does
// not accept a leading plus, hence the skip that lets "+2" through.
std::optional<double> ParseNumber(const std::string& token) {
    double v = 0;
    const char* first = token.data();
    const char* last = token.data() + token.size();
    if (!token.empty() && *first == '+') ++first;
    auto [ptr, ec] = std::from_chars(first, last, v);
    if (ec != std::errc() || ptr != last || !std::isfinite(v)) return std::nullopt;
    return v;
}

// The first character must be a letter or '_', so "2nd" and "-a" fail. The casts matter because
// the character functions are undefined for negative char values.
bool IsName(const std::string& token) {
    if (token.empty()) return false;
    for (char c : token)
        if (!(std::isalnum(static_cast<unsigned char>(c)) || c == '_' || c == '-')) return false;
    return std::isalpha(static_cast<unsigned char>(token[0])) || token[0] == '_';
}

std::string Join(const std::vector<double>& v) {
    std::string s;
    for (double d : v) s += fmt::format("{}{}", s.empty() ? "" : " ", d);
    return s;
}

// Keeps references to the source name and the result, so both must outlive the parser.
class Parser {
public:
    Parser(const std::string& source, ParseResult& out) : _source(source), _out(out) {}

    void Error(int line, const std::string& reason) { _out.errors.push_back(fmt::format("{}:{}: {}", _source, line, reason)); }

    // Needs at least one token, since the first is read at once as the piece word. Each failed
    // check returns before the piece is added.
    void Statement(int line, const std::vector<std::string>& tokens) {
        const PieceForm* form = FindForm(tokens[0]);
        if (!form) return Error(line, fmt::format("unknown piece '{}'", tokens[0]));
        Piece piece;
        piece.line = line;
        piece.kind = form->word;
        std::size_t i = 1;
        // A name is recognised by exclusion: the token is neither one of this piece's keys nor a
        // number. "target at 1 2" thus has no name, and a bomb cannot be called "radius".
        if (form->naming != Naming::None && i < tokens.size() && !FindArg(*form, tokens[i]) && !ParseNumber(tokens[i])) {
            if (!IsName(tokens[i]))
                return Error(line, fmt::format("{}: bad name '{}' (letters, digits, '_' and '-')", piece.kind, tokens[i]));
            piece.name = tokens[i++];
        }
        if (form->naming == Naming::Required && piece.name.empty())
            return Error(line, fmt::format("{}: missing name", piece.kind));
        for (int k = 0; k < form->positional; ++k, ++i) {
            if (i >= tokens.size()) return Error(line, fmt::format("{}: missing argument: expected {} numbers", piece.kind, form->positional));
            auto v = ParseNumber(tokens[i]);
            if (!v) return Error(line, fmt::format("{}: bad number '{}'", piece.kind, tokens[i]));
            piece.positional.push_back(*v);
        }
        // Arguments may come in any order. Surplus positional numbers also land here and are
        // reported as unknown arguments.
        while (i < tokens.size()) {
            const std::string& key = tokens[i++];
            const ArgForm* arg = FindArg(*form, key);
            if (!arg) return Error(line, fmt::format("{}: unknown argument '{}'", piece.kind, key));
            if (piece.Has(key)) return Error(line, fmt::format("{}: '{}' given twice", piece.kind, key));
            Arg value;
            for (int k = 0; k < arg->arity; ++k, ++i) {
                // Meeting another key of the piece ends the values early. In "wall a at 1 size 2
                // 3", 'at' has one number when 'size' appears, so the error says that 'at' needs 2
                // numbers instead of calling 'size' a bad number.
                if (i >= tokens.size() || (FindArg(*form, tokens[i]) && !ParseNumber(tokens[i])))
                    return Error(line, fmt::format("{}: '{}' needs {} {}", piece.kind, key, arg->arity,
                                                   arg->kind == Kind::Word ? "name" : (arg->arity == 1 ? "number" : "numbers")));
                if (arg->kind == Kind::Word) {
                    if (!IsName(tokens[i])) return Error(line, fmt::format("{}: '{}': bad name '{}'", piece.kind, key, tokens[i]));
                    value.word = tokens[i];
                } else {
                    auto v = ParseNumber(tokens[i]);
                    if (!v) return Error(line, fmt::format("{}: '{}': bad number '{}'", piece.kind, key, tokens[i]));
                    value.numbers.push_back(*v);
                }
            }
            // A flag has arity 0 and is stored with no values; its presence alone is what Has
            // reports.
            piece.args.emplace(key, std::move(value));
        }
        // Can only run once all tokens are read, because the order of arguments is free.
        for (const ArgForm& a : form->args)
            if (a.required && !piece.Has(a.key))
                return Error(line, fmt::format("{}: missing argument '{}'", piece.kind, a.key));
        for (const auto& group : form->oneOf) {
            int given = 0;
            std::string names;
            for (const char* flag : group) {
                given += piece.Has(flag) ? 1 : 0;
                names += fmt::format("{}'{}'", names.empty() ? "" : " or ", flag);
            }
            // For walls, giving neither 'normal' nor 'bounce' counts 0 and giving both counts 2;
            // both are errors.
            if (given != 1) return Error(line, fmt::format("{}: expected exactly one of {}", piece.kind, names));
        }
        if (!CheckValues(piece)) return;
        Add(std::move(piece));
    }

    // Call once after the last statement. It stays silent when errors exist, since a faulty
    // 'level' line has already been reported and would otherwise also be called missing.
    void Finish() {
        if (!_sawLevel && _out.errors.empty()) Error(1, "missing 'level NAME' line");
    }

private:
    // Value checks that need no other piece: counts, sizes, ranges.
    bool CheckValues(const Piece& p) {
        // An absent key passes, so one chain of checks can serve every kind of piece. Both bounds
        // are inclusive, and 2.5 fails because it differs from its floor.
        auto whole = [&](const char* key, double lo, double hi) {
            if (!p.Has(key)) return true;
            const double v = p.Num(key, 0);
            if (v != std::floor(v) || v < lo || v > hi) {
                Error(p.line, fmt::format("{}: '{}' must be a whole number from {} to {}, not {}", p.kind, key, lo, hi, v));
                return false;
            }
            return true;
        };
        // Tests every number of the argument: 'size 3 0 2' fails on the 0, and the message shows
        // all three values.
        auto positive = [&](const char* key) {
            if (!p.Has(key)) return true;
            for (double v : p.args.at(key).numbers)
                if (v <= 0) {
                    Error(p.line, fmt::format("{}: '{}' must be greater than 0, not {}", p.kind, key, Join(p.args.at(key).numbers)));
                    return false;
                }
            return true;
        };
        // A pyramid's blocks stand side by side (gap 1 or more) and each rests on two below (less than 2).
        auto pyramidGap = [&] {
            if (p.kind != "pyramid" || !p.Has("gap")) return true;
            const double g = p.Num("gap", 0);
            if (g >= 1 && g < 2) return true;
            Error(p.line, fmt::format("pyramid: 'gap' must be from 1 to less than 2 (blocks side by side, each resting on two below), not {}", g));
            return false;
        };
        // The chain stops at the first failure, which keeps it to one error per statement.
        // Pyramids have a lower limit on 'targets', 10 instead of 100.
        return whole("difficulty", 0, 4) && whole("targets", 1, p.kind == "pyramid" ? 10 : 100) && whole("count", 1, 100) &&
               whole("first", 0, 10000) && whole("color", 0, 10000) && positive("size") && positive("gap") && positive("time") &&
               positive("radius") && positive("height") && positive("brick") && (!p.Has("cut") || WholeAll(p, "cut", 20)) &&
               (!p.Has("bricks") || WholeAll(p, "bricks", 20)) && pyramidGap();
    }

    // The key must be present, because at() throws otherwise; callers test Has first.
    bool WholeAll(const Piece& p, const char* key, int most) {
        for (double v : p.args.at(key).numbers)
            if (v != std::floor(v) || v < 1 || v > most) {
                Error(p.line, fmt::format("{}: '{}' must be whole numbers from 1 to {}, not {}", p.kind, key, most, Join(p.args.at(key).numbers)));
                return false;
            }
        return true;
    }

    // The 'level' line fills the recipe's own fields and is not stored as a piece. Other pieces
    // are kept in the order of the text.
    void Add(Piece piece) {
        if (piece.kind == "level") {
            if (_sawLevel) return Error(piece.line, fmt::format("level: a second 'level' line (the first is on line {})", _out.recipe.line));
            if (!_out.recipe.pieces.empty()) return Error(piece.line, "level: the 'level' line must come before every piece");
            _sawLevel = true;
            _out.recipe.name = piece.name;
            _out.recipe.line = piece.line;
            // Difficulty is 1 when not given. The cast loses nothing, as CheckValues has already
            // required a whole number from 0 to 4.
            _out.recipe.difficulty = static_cast<int>(piece.Num("difficulty", 1));
            return;
        }
        if (!_sawLevel) return Error(piece.line, fmt::format("{}: the 'level NAME' line must come first", piece.kind));
        _out.recipe.pieces.push_back(std::move(piece));
    }

    const std::string& _source;
    ParseResult& _out;
    bool _sawLevel = false;
};

}  // namespace

ParseResult ParseRecipe(std::string_view text, const std::string& source) {
    ParseResult out;
    out.recipe.source = source;
    Parser parser(source, out);
    int lineNo = 0;
    std::size_t pos = 0;
    while (pos <= text.size()) {
        std::size_t end = text.find('\n', pos);
        if (end == std::string_view::npos) end = text.size();
        std::string line(text.substr(pos, end - pos));
        pos = end + 1;
        ++lineNo;
        // The comment is cut before the split at ';', so a ';' inside a comment does not start a
        // statement.
        if (auto hash = line.find('#'); hash != std::string::npos) line.erase(hash);
        // Statements on one line are separated by ';'.
        std::stringstream statements(line);
        std::string statement;
        while (std::getline(statements, statement, ';')) {
            std::vector<std::string> tokens;
            std::stringstream words(statement);
            // Splitting on whitespace also drops the carriage return of Windows line endings.
            // Blank lines and stray ';' give no tokens and are skipped.
            for (std::string w; words >> w;) tokens.push_back(w);
            if (!tokens.empty()) parser.Statement(lineNo, tokens);
        }
        if (end == text.size()) break;
    }
    parser.Finish();
    return out;
}

}  // namespace recipe
