// NVL and DECODE as COALESCE and CASE, so that untyped parameters get their neighbours' types.
#include <cstdint>
#include <string>

#include "platform/db/oracle/passes.h"

namespace korva::db::oracle::passes {

namespace {

// Arguments of the call whose '(' is at open: token ranges [first, last) split at its own
// commas; nested parentheses are passed over whole by close (see closing_parens).
std::vector<std::pair<size_t, size_t>> call_arguments(const Tokens& t,
                                                      const std::vector<size_t>& close_of,
                                                      size_t open) {
    std::vector<std::pair<size_t, size_t>> args;
    const size_t close = close_of[open];
    size_t start = open + 1;
    for (size_t i = open + 1; i < close; ++i) {
        if (close_of[i] < t.size()) {
            i = close_of[i];
        } else if (t[i].is_punct(",")) {
            args.emplace_back(start, i);
            start = i + 1;
        }
    }
    args.emplace_back(start, close);
    return args;
}

// The only significant token of a range, or t.size().
size_t single_token(const Tokens& t, std::pair<size_t, size_t> range) {
    size_t a = next_significant(t, range.first);
    if (a >= range.second) return t.size();
    size_t b = next_significant(t, a + 1);
    return b >= range.second ? a : t.size();
}

// A search value of DECODE that can never be null: a number or a non-empty text literal.
bool never_null(const Tokens& t, std::pair<size_t, size_t> range) {
    const size_t k = single_token(t, range);
    if (k == t.size()) return false;
    if (t[k].kind == Kind::Number) return true;
    return t[k].kind == Kind::String && t[k].text != "''" && t[k].text != "N''" &&
           t[k].text != "n''";
}

// Rewrites of calls made in place, token by token, with what they add before a token kept
// apart: new tokens, or copies of a range of the (rewritten) tokens. Nothing moves until all
// calls are read, and the text is then written once, copies expanded as they come.
class CallRewrite {
public:
    explicit CallRewrite(Tokens& t) : t_(t), added_(t.size() + 1), tree_(t.size() + 2) {
        raw_.assign(t.size() + 1, 0);
        for (size_t i = 0; i < t.size(); ++i)
            raw_[i + 1] = raw_[i] + t[i].text.size();
    }

    void replace(size_t i, Token tok) {
        grow(i, static_cast<int64_t>(tok.text.size()) - static_cast<int64_t>(t_[i].text.size()));
        t_[i] = std::move(tok);
    }
    void add_token(size_t before, Token tok) {
        grow(before, static_cast<int64_t>(tok.text.size()));
        added_[before].push_back(Piece{0, 0, std::move(tok)});
    }
    void add_copy(size_t before, std::pair<size_t, size_t> range) {
        grow(before, static_cast<int64_t>(size(range)));
        added_[before].push_back(Piece{range.first, range.second, {}});
    }
    // Bytes of a range as it will be written, with what was added inside it.
    size_t size(std::pair<size_t, size_t> r) const {
        return static_cast<size_t>(static_cast<int64_t>(raw_[r.second] - raw_[r.first]) +
                                   sum(r.second) - sum(r.first));
    }

    // The tokens with every addition in place; a copy is read with the additions inside it.
    Tokens expand() const {
        struct Frame {
            size_t pos, end, piece;
        };
        Tokens out;
        out.reserve(t_.size());
        std::vector<Frame> stack{{0, t_.size(), 0}};
        while (!stack.empty()) {
            Frame& f = stack.back();
            if (f.pos == f.end) {
                stack.pop_back();
                continue;
            }
            const std::vector<Piece>& here = added_[f.pos];
            if (f.piece < here.size()) {
                const Piece& p = here[f.piece++];
                if (p.last > p.first)
                    stack.push_back(Frame{p.first, p.last, 0});
                else if (p.last == 0)
                    out.push_back(p.token);
                continue;
            }
            out.push_back(t_[f.pos]);
            ++f.pos;
            f.piece = 0;
        }
        return out;
    }

private:
    struct Piece {
        size_t first, last;  // a copy of tokens [first, last); a token when last == 0
        Token token;
    };
    void grow(size_t at, int64_t bytes) {
        for (size_t i = at + 1; i < tree_.size(); i += i & (~i + 1))
            tree_[i] += bytes;
    }
    int64_t sum(size_t end) const {  // bytes added to tokens [0, end)
        int64_t s = 0;
        for (size_t i = end; i > 0; i -= i & (~i + 1))
            s += tree_[i];
        return s;
    }

    Tokens& t_;
    std::vector<std::vector<Piece>> added_;
    std::vector<size_t> raw_;
    std::vector<int64_t> tree_;
};

// DECODE(e, s1, r1, ..., d) as a CASE. Null matches null, so e is compared with each s by
// IS NOT DISTINCT FROM, which repeats e; a long e compared only with literals that are never
// null is written once, in a simple CASE. budget: how many bytes repeating a long e may still
// add, so that DECODEs nested in their first arguments cannot grow the text without bound.
void decode_as_case(Tokens& t, CallRewrite& rw, size_t name, size_t open, size_t close,
                    const std::vector<std::pair<size_t, size_t>>& args, size_t& budget) {
    const size_t pairs = (args.size() - 1) / 2;
    const size_t e_size = rw.size(args[0]);
    bool literals = true;
    for (size_t k = 1; k + 1 < args.size(); k += 2)
        literals = literals && never_null(t, args[k]);
    const bool repeat = e_size <= 256 || !literals;
    if (repeat && e_size > 256) {
        if (e_size * pairs > budget)
            unsupported("DECODE whose first argument is too long to repeat for each search value");
        budget -= e_size * pairs;
    }
    auto set = [&](size_t i, std::string text) {
        rw.replace(i, Token{Kind::Word, std::move(text)});
    };
    set(name, "CASE");
    set(open, repeat ? " WHEN (" : " (");
    set(close, " END");
    // args[k].second is the comma after argument k.
    set(args[0].second, repeat ? ") IS NOT DISTINCT FROM (" : ") WHEN ");
    size_t k = 1;
    for (; k + 1 < args.size(); k += 2) {
        set(args[k].second, repeat ? ") THEN " : " THEN ");
        if (k + 2 >= args.size()) break;
        const size_t comma = args[k + 1].second;
        if (k + 3 >= args.size()) {
            set(comma, " ELSE ");
            break;
        }
        set(comma, repeat ? " WHEN (" : " WHEN ");
        if (repeat) {
            rw.add_copy(comma + 1, args[0]);
            rw.add_token(comma + 1, Token{Kind::Word, ") IS NOT DISTINCT FROM ("});
        }
    }
}

}  // namespace

// NVL and DECODE as PostgreSQL expressions, so that their untyped parameters get the type
// of their neighbours: NVL(a, b) is COALESCE(a, b) (a parameter beside a number reads as a
// number); DECODE(e, s1, r1, ..., d) is a CASE comparing e with each s, null matching null.
// Calls are read innermost first, so that the size of what a DECODE repeats is known.
void rewrite_functions(Tokens& t) {
    const std::vector<size_t> close_of = closing_parens(t);
    CallRewrite rw(t);
    size_t budget = 16 * rw.size({0, t.size()}) + 65536;
    bool changed = false;
    for (size_t i = t.size(); i-- > 0;) {
        if (!t[i].is_word("NVL") && !t[i].is_word("DECODE")) continue;
        size_t prev = prev_significant(t, i);
        if (prev < t.size() && t[prev].is_punct(".")) continue;
        size_t open = next_significant(t, i + 1);
        if (open == t.size() || close_of[open] == t.size()) continue;
        auto args = call_arguments(t, close_of, open);
        if (t[i].is_word("NVL")) {
            if (args.size() != 2) continue;
            rw.replace(i, Token{Kind::Word, "COALESCE"});
            size_t p = single_token(t, args[0]);
            size_t n = single_token(t, args[1]);
            if (p < t.size() && t[p].kind == Kind::Parameter && n < t.size() &&
                t[n].kind == Kind::Number) {
                rw.add_token(p + 1, Token{Kind::Punct, "::numeric"});
                changed = true;
            }
            continue;
        }
        if (args.size() < 3) continue;
        decode_as_case(t, rw, i, open, close_of[open], args, budget);
        changed = true;
    }
    if (changed) t = rw.expand();
}

}  // namespace korva::db::oracle::passes
