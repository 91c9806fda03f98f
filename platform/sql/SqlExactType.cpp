// The numeric type SQL Server gives an expression (DECIMAL(p,s), MONEY or FLOAT), for what turns it into
// text: LEN counts the decimals of an exact type, which SQLite's text of a REAL value drops, and a float's
// six digits.
#include "platform/sql/SqlExactType.h"

#include <algorithm>

#include "platform/sql/SqlTranslator.h"

namespace brenlo::sql {

namespace {

// Other: not known (text, a bound value, a CASE ...); the expression is then left as it is. Number: a
// decimal literal, whose scale the statement's shape does not keep (1.5 and 1e5 share one), so it types
// nothing but a float's arithmetic.
struct ExactType {
  enum Kind { Other, Int, Decimal, Money, Number, Float } kind = Other;
  int p = 0, s = 0;
};

ExactType FromColumn(const ColumnType& c) {
  ExactType e;
  switch (c.kind) {
    case ColKind::Int: e = {ExactType::Int, 10, 0}; break;
    case ColKind::SmallInt: e = {ExactType::Int, 5, 0}; break;
    case ColKind::TinyInt: case ColKind::Bit: e = {ExactType::Int, 3, 0}; break;
    case ColKind::BigInt: e = {ExactType::Int, 19, 0}; break;
    case ColKind::Decimal: e = {ExactType::Decimal, c.precision, c.scale}; break;
    case ColKind::Money: case ColKind::SmallMoney: e = {ExactType::Money, 19, 4}; break;
    case ColKind::Float: case ColKind::Real: e.kind = ExactType::Float; break;
    default: break;
  }
  return e;
}

// SQL Server's result type of a op b (its rules for decimal precision and scale, 38 digits at most).
ExactType Combine(const ExactType& a, const ExactType& b, char op) {
  if (a.kind == ExactType::Other || b.kind == ExactType::Other) return {};
  if (a.kind == ExactType::Float || b.kind == ExactType::Float) return {ExactType::Float};  // a float takes any number
  if (a.kind == ExactType::Number || b.kind == ExactType::Number) return {};
  if (a.kind == ExactType::Int && b.kind == ExactType::Int) return {ExactType::Int, std::max(a.p, b.p), 0};
  if (a.kind != ExactType::Decimal && b.kind != ExactType::Decimal) return {ExactType::Money, 19, 4};
  int p = 0, s = 0;
  switch (op) {
    case '*': p = a.p + b.p + 1; s = a.s + b.s; break;
    case '/': s = std::max(6, a.s + b.p + 1); p = a.p - a.s + b.s + s; break;
    case '%': s = std::max(a.s, b.s); p = std::min(a.p - a.s, b.p - b.s) + s; break;
    default: s = std::max(a.s, b.s); p = std::max(a.p - a.s, b.p - b.s) + s + 1; break;
  }
  if (p > 38) {
    s = std::max(std::min(s, 38 - (p - s)), std::min(s, 6));
    p = 38;
  }
  return {ExactType::Decimal, p, s};
}

class ExactTyper {
 public:
  ExactTyper(const std::vector<Token>& t, size_t to, const void* owner, ColumnTypeAt column)
      : t_(t), to_(to), owner_(owner), column_(column) {}

  // Tokens [i, to) as one expression; Other when they are not one.
  ExactType Whole(size_t i) {
    ExactType e = Sum(i);
    return i == to_ ? e : ExactType{};
  }

 private:
  const Token& At(size_t i) const { return TokenAt(t_, i < to_ ? i : t_.size()); }

  ExactType Sum(size_t& i) {
    ExactType e = Product(i);
    while (i < to_ && (At(i).IsOp("+") || At(i).IsOp("-"))) {
      const char op = At(i).text[0];
      ++i;
      e = Combine(e, Product(i), op);
    }
    return e;
  }

  ExactType Product(size_t& i) {
    ExactType e = Unary(i);
    while (i < to_ && (At(i).IsOp("*") || At(i).IsOp("/") || At(i).IsOp("%"))) {
      const char op = At(i).text[0];
      ++i;
      e = Combine(e, Unary(i), op);
    }
    return e;
  }

  ExactType Unary(size_t& i) {
    if (At(i).IsOp("-") || At(i).IsOp("+")) ++i;
    return Primary(i);
  }

  // The index after the parenthesis that closes the one at open.
  size_t AfterGroup(size_t open) const {
    return GroupClose(t_, open, to_) + 1;  // not closed: past to, never a whole expression
  }

  ExactType TypeNamed(size_t from, size_t to) const {
    std::string text;
    for (size_t k = from; k < to; ++k) text += At(k).text;
    ColumnType c;
    return ParseColumnType(text, c) ? FromColumn(c) : ExactType{};
  }

  ExactType Primary(size_t& i) {
    const Token& t = At(i);
    if (t.IsOp("(")) {
      ++i;
      ExactType e = Sum(i);
      if (!At(i).IsOp(")")) return {};
      ++i;
      return e;
    }
    if (t.kind == Token::Integer) {
      ++i;
      return {ExactType::Int, 10, 0};
    }
    if (t.kind == Token::Number) {
      ++i;
      return {ExactType::Number};
    }
    if (t.kind == Token::Word && At(i + 1).IsOp("(")) return Call(i);
    if (t.IsName()) {
      size_t end = i + 1;
      const ColumnType* c = column_(owner_, i, end);
      i = end;
      return c ? FromColumn(*c) : ExactType{};
    }
    ++i;
    return {};
  }

  ExactType Call(size_t& i) {
    const Token& f = At(i);
    const size_t open = i + 1, after = AfterGroup(open);
    i = after;
    if (f.IsWord("CAST")) {
      for (size_t k = after - 2; k > open; --k)
        if (At(k).IsWord("AS")) return TypeNamed(k + 1, after - 1);
      return {};
    }
    // Functions whose result has their (first) argument's type.
    const bool same = f.IsWord("SUM") || f.IsWord("MIN") || f.IsWord("MAX") || f.IsWord("ABS") || f.IsWord("ISNULL") ||
                      f.IsWord("COALESCE");
    const bool average = f.IsWord("AVG"), whole = f.IsWord("FLOOR") || f.IsWord("CEILING");
    const bool round = f.IsWord("ROUND");  // typed for a float only (exact values keep the call as it was)
    if (!same && !average && !whole && !round) return {};
    size_t k = open + 1;
    ExactType e = Sum(k);
    if (!At(k).IsOp(")") && !(At(k).IsOp(",") && !average && !whole && !f.IsWord("ABS"))) return {};
    if (e.kind == ExactType::Number || (round && e.kind != ExactType::Float)) return {};
    if (e.kind == ExactType::Decimal && average) e = {ExactType::Decimal, 38, std::max(e.s, 6)};
    if (e.kind == ExactType::Decimal && whole) e.s = 0;
    return e;
  }

  const std::vector<Token>& t_;
  size_t to_;
  const void* owner_;
  ColumnTypeAt column_;
};

}  // namespace

bool IsFloatExpression(const std::vector<Token>& tokens, size_t from, size_t to, const void* owner, ColumnTypeAt column) {
  return ExactTyper(tokens, to, owner, column).Whole(from).kind == ExactType::Float;
}

bool IsMoneyExpression(const std::vector<Token>& tokens, size_t from, size_t to, const void* owner, ColumnTypeAt column) {
  return ExactTyper(tokens, to, owner, column).Whole(from).kind == ExactType::Money;
}

const ColumnType* Translator::TypedColumnAt(const void* self, size_t i, size_t& end) {
  const auto* translator = static_cast<const Translator*>(self);
  std::vector<std::string> parts;
  end = translator->NameEnd(i, parts);
  return translator->ColumnTypeAt(i);
}

int Translator::ExactTextScale(size_t from, size_t to) const {
  const ExactType e = ExactTyper(t_, to, this, TypedColumnAt).Whole(from);
  if (e.kind == ExactType::Money) return 2;  // MONEY as text has two decimals
  if (e.kind == ExactType::Decimal) return e.s;
  return -1;
}

bool Translator::IsFloatValued(size_t from, size_t to) const {
  return IsFloatExpression(t_, from, to, this, TypedColumnAt);
}

}  // namespace brenlo::sql
