// Read statements of the readers: free-format and formatted reads over the
// records of a unit.
// TEMPORARY stand-in until utilities/fortran_io lands; every reader goes
// through these entry points only.
#include <charconv>
#include <cstdlib>
#include <cstring>

#include "patterns/diffraction_patterns_mod_internal.h"

namespace diffraction_patterns_mod::detail {
namespace {

bool to_real(std::string_view t, float& v) {
    std::string s(t);
    for (char& c : s)
        if (c == 'd' || c == 'D') c = 'E';
    if (s.empty()) return false;
    char* end = nullptr;
    v = std::strtof(s.c_str(), &end);
    return end == s.c_str() + s.size();
}

bool to_int(std::string_view t, int& v) {
    if (!t.empty() && t[0] == '+') t.remove_prefix(1);
    auto r = std::from_chars(t.data(), t.data() + t.size(), v);
    return r.ec == std::errc() && r.ptr == t.data() + t.size();
}

bool store(const Item& it, std::string_view tok) {
    if (auto* f = std::get_if<float*>(&it)) return to_real(tok, **f);
    if (auto* i = std::get_if<int*>(&it)) return to_int(tok, **i);
    *std::get<std::string*>(it) = std::string(tok);
    return true;
}

bool sep(char c) { return c == ' ' || c == '\t' || c == ','; }

// One record of list input: stores items from k on; sets slash when a slash
// ended the list. false on an unreadable value.
bool list_record(std::string_view line, const Items& items, std::size_t& k, bool& slash) {
    std::size_t p = 0;
    while (k < items.size()) {
        while (p < line.size() && sep(line[p])) ++p;
        if (p >= line.size()) return true;
        if (line[p] == '/') { slash = true; return true; }
        std::size_t q = p;
        std::string_view tok;
        if ((line[p] == '\'' || line[p] == '"') && std::holds_alternative<std::string*>(items[k])) {
            const char quote = line[p];
            q = line.find(quote, p + 1);
            if (q == std::string_view::npos) q = line.size();
            tok = line.substr(p + 1, q - p - 1);
            q = q < line.size() ? q + 1 : q;
        } else {
            while (q < line.size() && !sep(line[q]) && line[q] != '/') ++q;
            tok = line.substr(p, q - p);
        }
        if (!store(items[k], tok)) return false;
        ++k;
        p = q;
    }
    return true;
}

struct Field { char kind; int w; int d; };

// Expands a format such as "(10(I2,F6.0))" into its fields.
std::vector<Field> parse_format(std::string_view f) {
    std::vector<Field> out;
    std::vector<std::pair<std::size_t, int>> stack;
    std::size_t p = 0;
    auto number = [&](int def) {
        int n = 0;
        bool any = false;
        while (p < f.size() && f[p] >= '0' && f[p] <= '9') { n = n * 10 + (f[p] - '0'); ++p; any = true; }
        return any ? n : def;
    };
    int depth = 0;
    while (p < f.size()) {
        char c = f[p];
        if (c == ' ' || c == ',') { ++p; continue; }
        if (c == '(') { ++p; if (depth++ > 0) stack.push_back({out.size(), 1}); continue; }
        if (c == ')') {
            ++p;
            if (--depth > 0 && !stack.empty()) {
                auto [start, rep] = stack.back();
                stack.pop_back();
                std::vector<Field> grp(out.begin() + start, out.end());
                for (int r = 1; r < rep; ++r) out.insert(out.end(), grp.begin(), grp.end());
            }
            continue;
        }
        int rep = number(1);
        if (p >= f.size()) break;
        c = static_cast<char>(std::toupper(static_cast<unsigned char>(f[p])));
        if (c == '(') { ++p; ++depth; stack.push_back({out.size(), rep}); continue; }
        ++p;
        if (c == 'X') { out.push_back({'X', rep, 0}); continue; }
        int w = number(0), d = 0;
        if (p < f.size() && f[p] == '.') { ++p; d = number(0); }
        for (int r = 0; r < rep; ++r) out.push_back({c, w, d});
    }
    return out;
}

bool read_field(std::string_view line, std::size_t col, const Field& fd, const Item& it) {
    std::string s;
    for (std::size_t i = col; i < col + fd.w && i < line.size(); ++i)
        if (line[i] != ' ') s += line[i];
    if (std::holds_alternative<std::string*>(it)) {
        *std::get<std::string*>(it) = std::string(line.substr(std::min(col, line.size()), fd.w));
        return true;
    }
    if (s.empty()) s = "0";
    if (auto* i = std::get_if<int*>(&it)) return to_int(s, **i);
    float v = 0.0f;
    if (!to_real(s, v)) return false;
    if (s.find('.') == std::string::npos && s.find_first_of("eEdD") == std::string::npos && fd.d > 0) {
        double scale = 1.0;
        for (int k = 0; k < fd.d; ++k) scale *= 10.0;
        v = static_cast<float>(v / scale);
    }
    **std::get_if<float*>(&it) = v;
    return true;
}

template <class Next>
Rd fixed(Next next, std::string_view fmt, const Items& items) {
    const std::vector<Field> fields = parse_format(fmt);
    bool has_data = false;
    for (const Field& f : fields) has_data = has_data || f.kind != 'X';
    std::size_t k = 0;
    do {
        std::string_view line;
        if (!next(line)) return Rd::eof;
        std::size_t col = 0;
        for (const Field& f : fields) {
            if (f.kind == 'X') { col += f.w; continue; }
            if (k >= items.size()) break;
            if (!read_field(line, col, f, items[k])) return Rd::error;
            ++k;
            col += f.w;
        }
    } while (k < items.size() && has_data);
    return Rd::ok;
}

}  // namespace

Rd read_list(Unit& unit, const Items& items) {
    std::size_t k = 0;
    bool slash = false;
    std::string_view line;
    do {
        if (!unit.next(line)) return Rd::eof;
        if (!list_record(line, items, k, slash)) return Rd::error;
    } while (k < items.size() && !slash);
    return Rd::ok;
}

Rd read_list(std::string_view text, const Items& items) {
    std::size_t k = 0;
    bool slash = false;
    if (!list_record(text, items, k, slash)) return Rd::error;
    return k < items.size() && !slash ? Rd::eof : Rd::ok;
}

Rd read_list_reals(Unit& unit, float* out, int n) {
    Items items;
    items.reserve(static_cast<std::size_t>(n));
    for (int i = 0; i < n; ++i) items.emplace_back(out + i);
    return read_list(unit, items);
}

Rd read_list_reals(std::string_view text, float* out, int n) {
    Items items;
    for (int i = 0; i < n; ++i) items.emplace_back(out + i);
    return read_list(text, items);
}

Rd read_fixed(Unit& unit, std::string_view fmt, const Items& items) {
    return fixed([&](std::string_view& l) { return unit.next(l); }, fmt, items);
}

Rd read_fixed(std::string_view text, std::string_view fmt, const Items& items) {
    bool used = false;
    return fixed([&](std::string_view& l) {
        if (used) return false;
        used = true;
        l = text;
        return true;
    }, fmt, items);
}

}  // namespace diffraction_patterns_mod::detail
