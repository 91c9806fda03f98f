/*
 * Runs T-SQL batches on a SQLite handle or a PostgreSQL session and returns the row count of their
 * data statements. A text seen before goes straight to a kept translation; another is tokenised,
 * checked and parsed into a tree, which is then walked statement by statement. On SQLite a data
 * statement is translated, prepared, bound and stepped to its end. Failures of statements are
 * recorded on the connection as they happen, and the first is thrown once the batch has ended.
 * Prepared statements are shared, so boundBy marks whose values one holds.
 */
#include "platform/sql/SqlBatch.h"

#include <sqlite3.h>

#include <cstring>
#include <optional>

#include "platform/sql/ConnectionImpl.h"
#include "platform/sql/PgSession.h"
#include "platform/sql/ServerError.h"
#include "platform/sql/SqlDdl.h"
#include "platform/sql/SqlLexer.h"
#include "platform/sql/SqlTranslator.h"
#include "platform/sql/SqliteStmt.h"
#include "platform/text/Text.h"

namespace brenlo::sql {

namespace {

// Positions are token indexes, with e one past the last. An If has one or two kids (then, else), a
// While has one, and a Block leaves b and e at 0.
struct BatchNode {
  enum Kind { Simple, If, Block, While } kind = Simple;
  size_t b = 0, e = 0;  // the statement, or the condition of If/While
  std::vector<BatchNode> kids;
};

// A kept translation of the handle's cache prepared and bound: the statement it found last while the
// cache still holds it, else the cache's.
sqlite3_stmt* PrepareCached(DbHandle& h, const DbHandle::CachedBatch& cached, const std::vector<Stored>& params);

// Gives an empty string when the marker is missing, so an error text built from it has a blank
// name instead of failing itself.
std::string Afterword(const std::string& msg, const char* marker) {
  size_t p = msg.find(marker);
  return p == std::string::npos ? std::string() : msg.substr(p + std::strlen(marker));
}

// One runner serves one call of RunBatch or RunKeptStatement. Its row count, stop flag and first
// error build up over the whole batch, including texts run by EXEC('...').
class BatchRunner {
 public:
  // A null bound means that the text came without values, and a '?' in it is then a syntax error.
  // The list is not copied, so it must outlive the runner.
  BatchRunner(ConnectionImpl& conn, const std::vector<Variant>* bound) : conn_(conn), bound_(bound) {}

  // Parses and runs one batch text. False when the batch was abandoned.
  bool RunText(const std::string& text) {
    // Stays empty unless the text could be scanned; a translation is then kept under the whole
    // text only.
    std::string shape;
    // The same statement with other literals (a change script's rows): its translation with the
    // literals read from this text, which needs no tokens.
    thread_local StatementShape scanned;
    if (PgSession* pg = conn_.Pg()) {
      // A batch of one data statement that ran before (this text, or its shape): its kept translation
      // with the values bound now.
      const bool shaped = scanned.Scan(text);
      long rows = 0;
      // Three outcomes: no value is a failure already recorded, true is a finished run, and false
      // means that nothing kept fits and the text is parsed below.
      std::optional<bool> kept = Guarded([&] { return pg->RunKept(text, shaped ? &scanned : nullptr, bound_, rows); });
      if (!kept) return !stopped_;
      if (*kept) {
        rows_ = rows;
        return true;
      }
      if (shaped) shape = scanned.Key();
    }
    if (DbHandle* h = conn_.CurrentOrNull()) {
      // A batch of one data statement whose text ran before on this database runs its translation
      // again with the values bound now.
      const DbHandle::CachedBatch* cached = h->FindTranslation(text);
      // The exact text is tried before its shape: its literals are already among the translation's
      // own values, so none are passed.
      if (Usable(cached)) return RunCached(*h, *cached, nullptr);
      if (scanned.Scan(text)) {
        cached = h->FindTranslation(scanned.Key());
        if (Usable(cached)) return RunCached(*h, *cached, &scanned);
        shape = scanned.Key();
      }
    }
    std::vector<Token> tokens;
    std::vector<BatchNode> nodes;
    // The whole text is parsed before any of it runs, so a syntax error in the last statement
    // keeps the first from running too.
    try {
      tokens = Tokenize(text);
      CheckSyntax(tokens);
      size_t i = 0;
      while (tokens[i].kind != Token::End) {
        if (tokens[i].IsOp(";")) { ++i; continue; }
        nodes.push_back(Statement(tokens, i));
      }
    } catch (const ServerError& e) {
      Record(e);
      return false;
    }
    // EXEC('...') calls this method again while an outer batch is still running, so the outer keys
    // are put back at the end.
    const std::string* outerKey = keyText_;
    const std::string* outerShape = keyShape_;
    // A text with '?'s is kept only with the bound values it read, so that its reuse needs them too.
    bool plain = true;
    for (const Token& k : tokens) plain = plain && k.kind != Token::Param;
    // Reuse replaces the whole batch by one translation, so only a lone data statement qualifies.
    // With "INSERT ...; UPDATE ..." kept under one key, a second run would lose a statement.
    const bool oneDml = nodes.size() == 1 && nodes[0].kind == BatchNode::Simple && IsDml(TokenAt(tokens, nodes[0].b));
    // On PostgreSQL a batch of several statements runs in one server transaction of its own.
    if (PgSession* pg = conn_.Pg(); pg && !(nodes.size() == 1 && nodes[0].kind == BatchNode::Simple)) pg->BeginBatch();
    // The keys point at this call's text and local shape, so they must not outlast the loop below.
    keyText_ = oneDml ? &text : nullptr;
    keyShape_ = oneDml && !shape.empty() ? &shape : nullptr;
    keyNeedsBound_ = !plain;
    bool ran = true;
    for (const BatchNode& n : nodes)
      if (!Run(tokens, n)) {
        ran = false;
        break;
      }
    keyText_ = outerKey;
    keyShape_ = outerShape;
    return ran;
  }

  long Rows() const { return rows_; }

  // A translation kept by its caller, run with the values bound now.
  bool RunKept(DbHandle& h, KeptStatement& kept) {
    // False means that nothing has run and the caller may still run the text. A failure during the
    // run gives true, since it is already recorded and the statement must not run twice.
    if (!Usable(&kept.batch)) return false;
    RunCached(h, kept.batch, nullptr, &kept);
    return true;
  }

 private:
  // A kept translation serves when the values its '?'s read are bound now.
  bool Usable(const DbHandle::CachedBatch* cached) const {
    // A translation that reads 2 values accepts a list of 3 but not a list of 1. Without a list,
    // only one that reads no bound values serves.
    return cached && (bound_ ? bound_->size() >= cached->tr.boundUsed : cached->tr.boundUsed == 0);
  }

  // literals is given only for a translation found by shape, whose own literal values belong to
  // another text. kept is given only for a caller's KeptStatement, which has its own list and
  // prepared statement.
  bool RunCached(DbHandle& h, const DbHandle::CachedBatch& cached, const StatementShape* literals, KeptStatement* kept = nullptr) {
    // The kept translation stays as it is; only its parameters are filled anew, in a list of their own.
    const Translated& tr = cached.tr;
    const bool select = cached.select;
    std::optional<bool> ok = Guarded([&] {
      // A kept statement still bound to its own list has only the values that changed written and
      // bound again; until it is bound, it counts as bound by no one (a value that fails to convert
      // leaves its list ahead of its statement).
      if (kept && kept->Bound(h)) {
        kept->entry->boundBy = nullptr;
        // One mark for each parameter, cleared on every run; BindParams later binds just the
        // marked positions and leaves the other bindings in place.
        kept->changed.assign(tr.params.size(), 0);
        RebindTranslated(tr, kept->params, bound_, nullptr, &kept->changed);
        RunTranslated(h, tr, kept->params, select, kept, &kept->changed);
        return true;
      }
      // Else one list per thread (or the kept statement's own), filled anew: its texts keep their room
      // from row to row. The translation's own values are copied in; those RebindTranslated writes are
      // not copied first.
      thread_local std::vector<Stored> shared;
      // The prepared statement reads these values where they stand. StepToEnd resets it before the
      // list can be filled for another run.
      std::vector<Stored>& params = kept ? kept->params : shared;
      params.resize(tr.params.size());
      for (size_t k = 0; k < tr.params.size(); ++k) {
        // sources may be shorter than params; a position without a source keeps the translation's
        // own value.
        const ParamSource* s = k < tr.sources.size() ? &tr.sources[k] : nullptr;
        // Skips the positions written by the call below. With literals null, a position that came
        // from a literal is copied here, because nothing else would fill it.
        if (!s || !(s->bound >= 0 || (s->literal >= 0 && literals))) params[k] = tr.params[k];
      }
      RebindTranslated(tr, params, bound_, literals);
      RunTranslated(h, tr, params, select, kept, nullptr, kept ? nullptr : &cached);
      return true;
    });
    // A failure counts as false only if it stopped the batch: after a duplicate key (2627) the
    // result is true, after an unknown table (208) it is false.
    return ok.has_value() || !stopped_;
  }

 public:
  const std::optional<ServerError>& First() const { return first_; }
  bool Stopped() const { return stopped_; }

 private:
  // ---- parsing ----
  // Faults SQL Server finds before it runs any statement of the batch, so that none of it runs.
  void CheckSyntax(const std::vector<Token>& t) const {
    // The loop has no other bound than the End token, which must close the list.
    for (size_t i = 0; t[i].kind != Token::End; ++i) {
      if (t[i].kind == Token::Param && !bound_) ThrowServer(102, "Incorrect syntax near '?'.");
      // UPDATE t SET with no assignment after it (a row of keys only, scripted as an update)
      if (t[i].IsWord("SET") && i > 0 && !(TokenAt(t, i + 1).IsName() && TokenAt(t, i + 2).IsOp("=")) &&
          !(TokenAt(t, i + 1).IsName() && TokenAt(t, i + 2).IsOp(".")) && !TokenAt(t, i + 1).IsWord("IDENTITY_INSERT") &&
          TokenAt(t, i + 1).kind != Token::Variable && IsUpdateSet(t, i))
        ThrowServer(102, "Incorrect syntax near '%s'.", TokenAt(t, i + 1).text.c_str());
    }
  }

  // Whether the SET at i belongs to an UPDATE (its head: UPDATE name [alias]).
  static bool IsUpdateSet(const std::vector<Token>& t, size_t i) {
    // Walks back over at most 8 tokens that are names or dots. From the SET of "UPDATE dbo.T a
    // SET" it passes a, T, '.' and dbo and finds UPDATE. The ';' in "; SET NOCOUNT ON" ends the
    // walk, so that SET is a statement of its own.
    size_t k = i;
    for (int back = 0; back < 8 && k > 0; ++back) {
      --k;
      if (t[k].IsWord("UPDATE")) return true;
      if (!(t[k].IsName() || t[k].IsOp("."))) return false;
    }
    return false;
  }

  // Tells whether the statement keyword at j continues the statement that starts at head. setSeen
  // is used up by the one SET of an UPDATE or the one SELECT of an INSERT, so a second one starts
  // a new statement.
  static bool Allowed(const std::vector<Token>& t, size_t head, size_t j, size_t afterName, bool& setSeen) {
    const Token& h = TokenAt(t, head);
    const Token& k = TokenAt(t, j);
    const Token& prev = TokenAt(t, j - 1);
    if (h.IsWord("UPDATE") && k.IsWord("SET") && !setSeen) { setSeen = true; return true; }
    if (k.IsWord("SELECT")) {
      // Tested before the INSERT rule, so each SELECT joined by a set operator belongs to the
      // statement, however many there are.
      if (prev.IsWord("UNION") || prev.IsWord("ALL") || prev.IsWord("EXCEPT") || prev.IsWord("INTERSECT")) return true;
      if (h.IsWord("INSERT") && !setSeen) { setSeen = true; return true; }
      if (h.IsWord("DECLARE") && prev.IsWord("FOR")) return true;
      if (h.IsWord("CREATE") && prev.IsWord("AS")) return true;
    }
    // Accepts ALTER TABLE t ALTER COLUMN and ALTER TABLE t DROP, directly after the name. For
    // other statements afterName is 0, which j cannot be, as it starts after head.
    if (h.IsWord("ALTER") && j == afterName && (k.IsWord("ALTER") || k.IsWord("DROP"))) return true;
    if ((h.IsWord("GRANT") || h.IsWord("REVOKE") || h.IsWord("DENY"))) {
      // Before ON these words are permissions. In "GRANT SELECT ON t SELECT 1" the first SELECT
      // belongs to the GRANT and the second begins a statement.
      for (size_t x = head + 1; x < j; ++x)
        if (TokenAt(t, x).IsWord("ON")) return false;
      return true;
    }
    return false;
  }

  // Statements need no ';' between them, so the end is the first ';' or unclaimed statement
  // keyword outside parentheses and CASE. In "UPDATE t SET a = 1 DELETE u" the UPDATE covers
  // tokens 0 to 5 and the result is 6, the DELETE.
  static size_t SimpleEnd(const std::vector<Token>& t, size_t i) {
    size_t afterName = 0;
    if (TokenAt(t, i).IsWord("ALTER") && TokenAt(t, i + 1).IsWord("TABLE")) {
      size_t j = i + 2;
      if (TokenAt(t, j).IsName()) {
        ++j;
        // A name after a dot is optional, so that "db..t" is read as one name.
        while (TokenAt(t, j).IsOp(".")) { ++j; if (TokenAt(t, j).IsName()) ++j; }
      }
      if (TokenAt(t, j).IsWord("WITH")) j += 2;  // WITH CHECK / NOCHECK
      afterName = j;
    }
    // These take an optional word and an optional name and then end. "COMMIT SELECT 1" ends after
    // COMMIT, because a statement keyword is not read as a transaction name.
    if (TokenAt(t, i).IsWord("BEGIN") || TokenAt(t, i).IsWord("COMMIT") || TokenAt(t, i).IsWord("ROLLBACK")) {
      size_t j = i + 1;
      if (TokenAt(t, j).IsWord("TRAN") || TokenAt(t, j).IsWord("TRANSACTION") || TokenAt(t, j).IsWord("WORK")) ++j;
      if (TokenAt(t, j).IsName() && !IsStatementKeyword(TokenAt(t, j))) ++j;
      return j;
    }
    bool setSeen = false;
    // Parentheses hide the keywords of subqueries. CASE has its own count, so that its END is not
    // mistaken for the one that closes a block.
    int depth = 0, caseDepth = 0;
    size_t j = i + 1;
    for (; TokenAt(t, j).kind != Token::End; ++j) {
      const Token& k = TokenAt(t, j);
      if (k.IsOp("(")) { ++depth; continue; }
      if (k.IsOp(")")) { --depth; continue; }
      if (k.IsOp(";") && depth == 0) break;
      if (depth > 0 || k.kind != Token::Word) continue;
      if (k.IsWord("CASE")) { ++caseDepth; continue; }
      if (caseDepth > 0) {
        if (k.IsWord("END")) --caseDepth;
        continue;
      }
      if (IsStatementKeyword(k) && !Allowed(t, i, j, afterName, setSeen)) break;
    }
    return j;
  }

  // No statement keyword is let through here, so a subquery has to stand in parentheses. In "IF
  // EXISTS (SELECT 1 FROM t) DROP TABLE t" the condition ends at DROP.
  static size_t ConditionEnd(const std::vector<Token>& t, size_t i) {
    int depth = 0, caseDepth = 0;
    for (; TokenAt(t, i).kind != Token::End; ++i) {
      const Token& k = TokenAt(t, i);
      if (k.IsOp("(")) { ++depth; continue; }
      if (k.IsOp(")")) { --depth; continue; }
      if (depth > 0 || k.kind != Token::Word) continue;
      if (k.IsWord("CASE")) { ++caseDepth; continue; }
      if (caseDepth > 0) {
        if (k.IsWord("END")) --caseDepth;
        continue;
      }
      if (IsStatementKeyword(k)) break;
    }
    return i;
  }

  // Reads one statement, with its nested ones by recursion, and leaves i on the first token after
  // it. A fault is thrown, which gives up the parse of the whole text.
  BatchNode Statement(const std::vector<Token>& t, size_t& i) {
    while (TokenAt(t, i).IsOp(";")) ++i;
    const Token& k = TokenAt(t, i);
    BatchNode n;
    if (k.kind == Token::End) ThrowServer(102, "Incorrect syntax near the end of the batch.");
    if (k.IsWord("IF") || k.IsWord("WHILE")) {
      n.kind = k.IsWord("IF") ? BatchNode::If : BatchNode::While;
      n.b = i + 1;
      n.e = ConditionEnd(t, n.b);
      // A statement keyword directly after IF or WHILE leaves an empty condition.
      if (n.e == n.b) ThrowServer(102, "Incorrect syntax near '%s'.", k.text.c_str());
      i = n.e;
      n.kids.push_back(Statement(t, i));
      while (TokenAt(t, i).IsOp(";")) ++i;
      // The ';' before ELSE is already skipped, so "IF a = 1 SELECT 1; ELSE SELECT 2" is one node.
      // With nested IFs the ELSE goes to the innermost, whose own call reads it first.
      if (n.kind == BatchNode::If && TokenAt(t, i).IsWord("ELSE")) {
        ++i;
        n.kids.push_back(Statement(t, i));
      }
      return n;
    }
    // BEGIN TRAN falls through to the simple statements; another BEGIN opens a block that must be
    // closed by END.
    if (k.IsWord("BEGIN") && !(TokenAt(t, i + 1).IsWord("TRAN") || TokenAt(t, i + 1).IsWord("TRANSACTION"))) {
      n.kind = BatchNode::Block;
      ++i;
      while (!TokenAt(t, i).IsWord("END")) {
        if (TokenAt(t, i).kind == Token::End) ThrowServer(102, "Incorrect syntax near the end of the batch; END is missing.");
        if (TokenAt(t, i).IsOp(";")) { ++i; continue; }
        n.kids.push_back(Statement(t, i));
      }
      ++i;
      return n;
    }
    // An ELSE or END that belongs to an IF or a block was consumed above, so one that arrives here
    // has no owner.
    if (k.IsWord("ELSE") || k.IsWord("END"))
      ThrowServer(156, "Incorrect syntax near the keyword '%s'.", brenlo::text::ToUpper(k.text).c_str());
    if (k.kind != Token::Word) ThrowServer(102, "Incorrect syntax near '%s'.", k.text.c_str());
    n.b = i;
    n.e = SimpleEnd(t, i);
    i = n.e;
    return n;
  }

  // ---- running ----
  void Record(const ServerError& e) {
    conn_.AddError(e.Native(), e.what());
    // Later errors are only added to the connection's list; the first is the one the batch throws.
    if (!first_) first_ = e;
  }

  bool Run(const std::vector<Token>& t, const BatchNode& n) {
    // RETURN sets stopped_ but itself succeeds, so it is the next statement that finds the flag
    // here and ends the walk.
    if (stopped_) return false;
    switch (n.kind) {
      case BatchNode::Block:
        for (const BatchNode& k : n.kids)
          if (!Run(t, k)) return false;
        return true;
      case BatchNode::If:
      case BatchNode::While: {
        // Counts the turns of a WHILE. A loop whose condition turns false after 1,000,000 turns
        // ends normally; finishing one more turn throws.
        int guard = 0;
        while (true) {
          std::optional<bool> c = Guarded([&] { return Condition(t, n.b, n.e); });
          // A condition that fails runs no branch and leaves the loop. The batch goes on behind
          // the IF or WHILE unless the error stopped it.
          if (!c) return !stopped_;
          if (n.kind == BatchNode::If) {
            if (*c) return Run(t, n.kids[0]);
            return n.kids.size() > 1 ? Run(t, n.kids[1]) : true;
          }
          if (!*c) return true;
          if (!Run(t, n.kids[0])) return false;
          if (++guard > 1000000) ThrowServer(50000, "WHILE loop does not end.");
        }
      }
      case BatchNode::Simple: {
        std::optional<bool> ok = Guarded([&] { Simple(t, n.b, n.e); return true; });
        return ok.has_value() || !stopped_;
      }
    }
    return true;
  }

  // Turns a thrown error into a recorded one and an empty result. ServerError is caught first
  // because it derives from SqlError: it stops the batch only for the kinds in AbortsBatch, while
  // another SqlError stops it whatever its code.
  template <typename F>
  std::optional<bool> Guarded(F&& f) {
    try {
      return f();
    } catch (const ServerError& e) {
      Record(e);
      if (e.AbortsBatch()) stopped_ = true;
    } catch (const SqlError& e) {
      // Such an error has no server number, so its code is used for both.
      Record(ServerError(e.Code(), e.what(), e.Code()));
      stopped_ = true;
    }
    return std::nullopt;
  }

  // The translated condition yields one row whose first column is the answer. A NULL there reads
  // as 0 and so counts as false.
  bool Condition(const std::vector<Token>& t, size_t b, size_t e) {
    if (PgSession* pg = conn_.Pg()) return pg->Condition(t, b, e, bound_);
    DbHandle& h = conn_.Current();
    Translated tr = Translator(h, t, b, e, bound_).Condition();
    sqlite3_stmt* stmt = PrepareTranslated(h, tr);
    int rc = sqlite3_step(stmt);
    if (rc != SQLITE_ROW) ThrowSqliteError(h, rc, &tr);
    bool value = sqlite3_column_int(stmt, 0) != 0;
    // Reset while tr still exists, since the statement reads the values of tr in place.
    sqlite3_reset(stmt);
    return value;
  }

  // The translation with its literals counted in their order among the literals of the text, as a
  // scan of a text of the same shape lists them.
  static Translated LiteralsByOrder(const Translated& tr, const std::vector<Token>& t) {
    // In "UPDATE t SET a = 5 WHERE b = 'x'" the literals are tokens 5 and 9 and become 0 and 1.
    // Other tokens hold -1.
    std::vector<int> order(t.size(), -1);
    int n = 0;
    for (size_t i = 0; i < t.size(); ++i)
      if (t[i].kind == Token::Integer || t[i].kind == Token::Number || t[i].kind == Token::String || t[i].kind == Token::Hex)
        order[i] = n++;
    Translated kept = tr;
    for (ParamSource& s : kept.sources)
      if (s.literal >= 0) s.literal = order[static_cast<size_t>(s.literal)];
    return kept;
  }

  static bool IsDml(const Token& k) {
    return k.IsWord("SELECT") || k.IsWord("INSERT") || k.IsWord("UPDATE") || k.IsWord("DELETE");
  }

  void Dml(const std::vector<Token>& t, size_t b, size_t e) {
    DbHandle& h = conn_.Current();
    Translated tr = Translator(h, t, b, e, bound_).Statement();
    const bool select = TokenAt(t, b).IsWord("SELECT");
    if (keyText_) {
      if (!keyNeedsBound_ || tr.boundUsed > 0) {
        // A translation kept by shape serves texts with other literals, so its literal positions
        // must count literals instead of tokens. Otherwise only the identical text finds it again.
        if (tr.shapeReusable && keyShape_) h.KeepTranslation(*keyShape_, LiteralsByOrder(tr, t), select);
        else h.KeepTranslation(*keyText_, tr, select);
      }
      // The keys are good for one statement. They are cleared before it runs, and the translation
      // stays kept even if the run then fails.
      keyText_ = keyShape_ = nullptr;
    }
    RunTranslated(h, tr, tr.params, select);
  }

  void RunTranslated(DbHandle& h, const Translated& tr, const std::vector<Stored>& params, bool select, KeptStatement* kept = nullptr,
                     const std::vector<char>* changedValues = nullptr, const DbHandle::CachedBatch* cached = nullptr) {
    // A kept statement uses its own entry, a cached translation the entry it remembers, and a
    // fresh translation looks its statement up by SQL.
    sqlite3_stmt* stmt = kept     ? PrepareKept(h, tr, params, *kept, changedValues)
                         : cached ? PrepareCached(h, *cached, params)
                                  : PrepareWith(h, tr, params);
    long changed = StepToEnd(h, stmt, &tr);
    // A SELECT leaves the count alone: an UPDATE of 3 rows followed by a SELECT still reports 3.
    if (!select) rows_ = changed;
    // Rows came with identity values of their own. After the insert the catalogue is told the
    // highest value now in the column; a table without rows gives NULL, which is passed over.
    if (tr.explicitIdentity && tr.insertTable && tr.insertTable->identity >= 0) {
      const ColumnInfo& c = tr.insertTable->columns[static_cast<size_t>(tr.insertTable->identity)];
      Stmt q(h.Db(), "SELECT MAX(" + SqliteName(c.name) + ") FROM " + tr.insertCat->Prefix() + SqliteName(tr.insertTable->name));
      if (q.Step() && !q.IsNull(0)) tr.insertCat->SeenIdentity(*tr.insertTable, q.Int(0));
    }
  }

  static std::string NameText(const std::vector<Token>& t, size_t i) {
    if (!TokenAt(t, i).IsName()) ThrowServer(102, "Incorrect syntax near '%s'.", TokenAt(t, i).text.c_str());
    return TokenAt(t, i).text;
  }

  // Statements the PostgreSQL engine runs itself; the others (databases, transactions, logins) go
  // through the connection on either engine.
  static bool PgRuns(const Token& k, const Token& k1) {
    if (IsDml(k) || k.IsWord("SET") || k.IsWord("TRUNCATE") || k.IsWord("ALTER")) return !(k.IsWord("ALTER") && !k1.IsWord("TABLE"));
    if (k.IsWord("CREATE")) return k1.IsWord("TABLE") || k1.IsWord("INDEX") || k1.IsWord("UNIQUE") || k1.IsWord("CLUSTERED") || k1.IsWord("NONCLUSTERED");
    if (k.IsWord("DROP")) return !(k1.IsWord("DATABASE") || k1.IsWord("LOGIN") || k1.IsWord("USER") || k1.IsWord("ROLE"));
    // EXEC('...') is not handed over whole: Exec puts its text together and RunText sends the
    // statements on one at a time.
    return (k.IsWord("EXEC") || k.IsWord("EXECUTE")) && !k1.IsOp("(");
  }

  // Chooses the handler by the first two words. GRANT, PRINT and statements on logins, users and
  // roles are accepted without effect, so that scripts holding them run on; an unknown statement
  // fails with 50000.
  void Simple(const std::vector<Token>& t, size_t b, size_t e) {
    const Token& k = TokenAt(t, b);
    const Token& k1 = TokenAt(t, b + 1);
    if (PgSession* pg = conn_.Pg(); pg && PgRuns(k, k1)) {
      // USE and CREATE DATABASE are not stopped by this, because PgRuns leaves them to the
      // connection.
      if (conn_.CurrentName().empty()) ThrowServer(911, "No database is selected on this connection.");
      // The keys are taken off the runner before the call and handed over as arguments, so that no
      // other statement can use them.
      const std::string* keep = keyText_;
      const std::string* keepShape = keyShape_;
      keyText_ = keyShape_ = nullptr;
      const long changed = pg->Run(t, b, e, bound_, keep, keepShape);
      if (IsDml(k) && !k.IsWord("SELECT")) rows_ = changed;
      return;
    }
    if (IsDml(k)) {
      Dml(t, b, e);
    } else if (k.IsWord("USE")) {
      conn_.Use(NameText(t, b + 1));
    } else if (k.IsWord("CREATE")) {
      if (k1.IsWord("DATABASE")) conn_.CreateDatabase(NameText(t, b + 2));
      else if (k1.IsWord("TABLE")) CreateTable(conn_.Current(), t, b, e);
      else if (k1.IsWord("INDEX") || k1.IsWord("UNIQUE") || k1.IsWord("CLUSTERED") || k1.IsWord("NONCLUSTERED"))
        CreateIndex(conn_.Current(), t, b, e);
      else if (k1.IsWord("LOGIN") || k1.IsWord("USER") || k1.IsWord("ROLE") || k1.IsWord("SCHEMA")) return;
      else ThrowServer(50000, "CREATE %s is not supported by this server.", k1.text.c_str());
    } else if (k.IsWord("ALTER")) {
      if (k1.IsWord("TABLE")) AlterTable(conn_.Current(), t, b, e);
      else if (!(k1.IsWord("DATABASE") || k1.IsWord("LOGIN") || k1.IsWord("USER") || k1.IsWord("ROLE")))
        ThrowServer(50000, "ALTER %s is not supported by this server.", k1.text.c_str());
    } else if (k.IsWord("DROP")) {
      if (k1.IsWord("LOGIN") || k1.IsWord("USER") || k1.IsWord("ROLE")) return;
      if (k1.IsWord("DATABASE")) {
        conn_.DropDatabase(NameText(t, b + 2));
        return;
      }
      DropObject(conn_.Current(), t, b, e);
    } else if (k.IsWord("SET")) {
      SetOption(t, b, e);
    } else if (k.IsWord("EXEC") || k.IsWord("EXECUTE")) {
      Exec(t, b, e);
    } else if (k.IsWord("TRUNCATE")) {
      if (!k1.IsWord("TABLE")) ThrowServer(102, "Incorrect syntax near '%s'.", k1.text.c_str());
      // TRUNCATE TABLE t runs as DELETE FROM t. The first two tokens are copied and given new
      // words, the rest follow, and a default token is added behind the range that is translated.
      std::vector<Token> del = {TokenAt(t, b), TokenAt(t, b + 1)};
      del[0].text = "DELETE";
      del[1].text = "FROM";
      for (size_t i = b + 2; i < e; ++i) del.push_back(TokenAt(t, i));
      del.push_back(Token{});
      DbHandle& h = conn_.Current();
      Translated tr = Translator(h, del, 0, del.size() - 1, nullptr).Statement();
      // Stepped directly and not through RunTranslated, so the batch's row count stays as it was.
      StepToEnd(h, PrepareTranslated(h, tr), &tr);
    } else if (k.IsWord("BEGIN")) {
      conn_.Begin();
    } else if (k.IsWord("COMMIT")) {
      conn_.Commit();
    } else if (k.IsWord("ROLLBACK")) {
      conn_.Rollback();
    } else if (k.IsWord("GRANT") || k.IsWord("REVOKE") || k.IsWord("DENY") || k.IsWord("PRINT")) {
      return;
    } else if (k.IsWord("RETURN")) {
      // No error is recorded, so the caller gets the row count reached so far.
      stopped_ = true;
    } else {
      ThrowServer(50000, "%s is not supported by this server.", brenlo::text::ToUpper(k.text).c_str());
    }
  }

  void SetOption(const std::vector<Token>& t, size_t b, size_t e) {
    const Token& opt = TokenAt(t, b + 1);
    if (opt.kind == Token::Variable) ThrowServer(137, "Must declare the scalar variable \"%s\".", opt.text.c_str());
    if (!opt.IsWord("IDENTITY_INSERT")) return;  // NOCOUNT, ANSI_* and the like change nothing here
    size_t last = e - 1;
    // At least one token must stand between the option and ON or OFF. In "SET IDENTITY_INSERT t
    // ON" the name is at b + 2 and last is b + 3.
    if (last <= b + 2 || !(TokenAt(t, last).IsWord("ON") || TokenAt(t, last).IsWord("OFF")))
      ThrowServer(102, "Incorrect syntax near 'IDENTITY_INSERT'.");
    // "db..t" gives db, an empty part and t. The empty part brings the count to 3, by which the
    // first part is known to be a database below.
    std::vector<std::string> parts;
    for (size_t i = b + 2; i < last; ++i) {
      if (TokenAt(t, i).IsName()) parts.push_back(TokenAt(t, i).text);
      else if (TokenAt(t, i).IsOp(".") && TokenAt(t, i + 1).IsOp(".")) parts.push_back("");
    }
    if (parts.empty()) ThrowServer(102, "Incorrect syntax near 'IDENTITY_INSERT'.");
    size_t i = last;
    bool on = TokenAt(t, i).IsWord("ON");
    DbHandle& h = conn_.Current();
    std::string db = parts.size() >= 3 ? parts[0] : std::string();
    Catalogue& cat = h.Cat(db);
    const TableInfo* info = cat.Table(parts.back());
    if (!info) ThrowServer(208, "Invalid object name '%s'.", parts.back().c_str());
    if (info->identity < 0)
      ThrowServer(8106, "Table '%s' does not have the identity property. Cannot perform SET operation.", info->name.c_str());
    // SQLite calls a handle's own database main, so the handle's name is given in its place. The
    // table's name comes from the catalogue, not as the text spelled it.
    conn_.SetIdentityInsert(cat.Schema() == "main" ? h.Name() : cat.Schema(), info->name, on);
  }

  void Exec(const std::vector<Token>& t, size_t b, size_t e) {
    size_t i = b + 1;
    if (TokenAt(t, i).IsOp("(")) {
      // EXEC('...' + '...'): the text is run as a batch of its own.
      std::string text;
      // Joins string literals up to the first closing parenthesis, so 'SELECT ' + '1' becomes
      // SELECT 1. Anything but strings and '+' is refused.
      for (++i; i < e && !TokenAt(t, i).IsOp(")"); ++i) {
        if (TokenAt(t, i).kind == Token::String) text += TokenAt(t, i).text;
        else if (!TokenAt(t, i).IsOp("+")) ThrowServer(50000, "EXEC of an expression is not supported by this server.");
      }
      // Runs in this same runner, so its row count and first error become those of the outer
      // batch. The result is not needed, as failures are already recorded.
      RunText(text);
      return;
    }
    std::vector<std::string> parts;
    while (i < e && (TokenAt(t, i).IsName() || TokenAt(t, i).IsOp("."))) {
      if (TokenAt(t, i).IsName()) parts.push_back(TokenAt(t, i).text);
      ++i;
    }
    if (parts.empty()) ThrowServer(102, "Incorrect syntax near 'EXEC'.");
    // Only the last part decides, so master.dbo.sp_rename is the same as sp_rename.
    const std::string& proc = parts.back();
    if (brenlo::text::EqualNoCase(proc, "sp_rename")) {
      Rename(conn_.Current(), t, i, e);
      return;
    }
    std::string upper = brenlo::text::ToUpper(proc);
    // sp_rename must be tested before this, because its name has the same prefix and would be
    // passed over without effect.
    if (upper.rfind("SP_", 0) == 0 || upper.rfind("XP_", 0) == 0) return;  // logins and server options
    ThrowServer(2812, "Could not find stored procedure '%s'.", proc.c_str());
  }

  ConnectionImpl& conn_;
  const std::vector<Variant>* bound_;
  const std::string* keyText_ = nullptr;   // the batch text, while its one data statement runs
  const std::string* keyShape_ = nullptr;  // and its shape
  bool keyNeedsBound_ = false;             // that text holds '?'s
  long rows_ = 0;
  // Set by RETURN or by an error that ends the batch, and not cleared during the runner's life.
  bool stopped_ = false;
  std::optional<ServerError> first_;
};

}  // namespace

long RunBatch(ConnectionImpl& conn, const std::string& tsql, const std::vector<Variant>* bound) {
  if (!conn.IsOpen()) throw SqlError(kErrClosed, "Operation is not allowed when the object is closed.");
  conn.BeginBatch();
  BatchRunner runner(conn, bound);
  // EndBatch is called on the normal way out and on a SqlError, to match the BeginBatch above.
  try {
    if (DbHandle* h = conn.CurrentOrNull()) h->Refresh();
    runner.RunText(tsql);
    conn.EndBatch();
  } catch (const SqlError& e) {
    conn.EndBatch();
    throw;
  }
  // Thrown only now, so statements after the failed one may have run already. The type tells
  // callers that the error is on the connection's list and must not be added again.
  if (runner.First()) throw RecordedError(*runner.First());
  return runner.Rows();
}

// Works like RunBatch but first tries the translation the caller holds. On PostgreSQL, or with no
// current database, there is none to hold and RunBatch does the work.
long RunKeptStatement(ConnectionImpl& conn, const std::string& tsql, const std::vector<Variant>& bound, KeptStatement& kept) {
  if (!conn.IsOpen()) throw SqlError(kErrClosed, "Operation is not allowed when the object is closed.");
  DbHandle* h = conn.Pg() ? nullptr : conn.CurrentOrNull();
  if (!h) return RunBatch(conn, tsql, &bound);
  conn.BeginBatch();
  BatchRunner runner(conn, &bound);
  try {
    h->Refresh();
    // The order matters: the translation must come from this handle and still be held there before
    // RunKept may run it. RunKept stands last because it has effects, and its false means that
    // nothing ran.
    if (kept.handle != h->Serial() || !h->Holds(kept.batch) || !runner.RunKept(*h, kept)) {
      runner.RunText(tsql);
      // The translation the text left on the database it ran on, kept for the next run.
      kept.handle = 0;
      // The old entry belongs to the former translation. If the text left none, as with several
      // statements, nothing is filled in below.
      kept.entry = nullptr;
      // Asked for again, because the text may have changed the current database.
      if (DbHandle* now = conn.CurrentOrNull())
        if (const DbHandle::CachedBatch* made = now->FindTranslation(tsql)) {
          kept.batch = *made;
          kept.handle = now->Serial();
        }
    }
    conn.EndBatch();
  } catch (const SqlError&) {
    conn.EndBatch();
    throw;
  }
  if (runner.First()) throw RecordedError(*runner.First());
  return runner.Rows();
}

// Binds the translation's own values, so tr must stay alive until the statement is reset.
sqlite3_stmt* PrepareTranslated(DbHandle& h, const Translated& tr) { return PrepareWith(h, tr, tr.params); }

namespace {

// changed: only the values marked in it, over bindings of the same list made before.
void BindParams(sqlite3_stmt* stmt, const std::vector<Stored>& params, const std::vector<char>* changed = nullptr) {
  int n = sqlite3_bind_parameter_count(stmt);
  // With fewer values than parameters the old bindings are cleared, so the rest read as NULL and
  // not as values of an earlier run.
  if (static_cast<int>(params.size()) < n && !changed) sqlite3_clear_bindings(stmt);
  // The values are read where they stand: the caller keeps them until the statement is reset, and
  // the next use of the statement binds it anew (or clears it).
  for (int k = 0; k < n && k < static_cast<int>(params.size()); ++k)
    if (!changed || (*changed)[static_cast<size_t>(k)]) BindStored(stmt, k + 1, params[static_cast<size_t>(k)], false);
}

sqlite3_stmt* PrepareCached(DbHandle& h, const DbHandle::CachedBatch& cached, const std::vector<Stored>& params) {
  // The remembered statement counts only on the same handle and in the same generation of its
  // statements. If either has changed, it is asked for again by its SQL.
  if (!cached.statement || cached.statementOn != h.Serial() || cached.statementsThen != h.StatementsGeneration()) {
    cached.statement = h.PrepareEntry(cached.tr.sql);
    if (!cached.statement) ThrowSqliteError(h, sqlite3_errcode(h.Db()), &cached.tr);
    cached.statementOn = h.Serial();
    cached.statementsThen = h.StatementsGeneration();
  } else {
    // SQLite refuses to bind a statement that was stepped and not reset.
    sqlite3_reset(cached.statement->stmt);
  }
  // New values replace those of a KeptStatement that used this entry, so that one must bind its
  // whole list again.
  cached.statement->boundBy = nullptr;
  BindParams(cached.statement->stmt, params);
  return cached.statement->stmt;
}

}  // namespace

sqlite3_stmt* PrepareWith(DbHandle& h, const Translated& tr, const std::vector<Stored>& params) {
  sqlite3_stmt* stmt = h.Prepare(tr.sql, false);
  if (!stmt) ThrowSqliteError(h, sqlite3_errcode(h.Db()), &tr);
  BindParams(stmt, params);
  return stmt;
}

sqlite3_stmt* PrepareKept(DbHandle& h, const Translated& tr, const std::vector<Stored>& params, KeptStatement& kept,
                          const std::vector<char>* changed) {
  if (kept.entry && kept.statements == h.StatementsGeneration()) {
    // Bound by this one last, it stands as its last run left it: reset.
    if (!changed) sqlite3_reset(kept.entry->stmt);
  } else {
    kept.entry = h.PrepareEntry(tr.sql);
    if (!kept.entry) ThrowSqliteError(h, sqlite3_errcode(h.Db()), &tr);
    kept.statements = h.StatementsGeneration();
    // This entry may not hold the earlier bindings, so the marks no longer apply and the full list
    // is bound.
    changed = nullptr;
  }
  BindParams(kept.entry->stmt, params, changed);
  // Bindings of the kept statement's own list: they last while no one else takes the statement.
  kept.entry->boundBy = &params == &kept.params ? &kept : nullptr;
  return kept.entry->stmt;
}

// Rows are read and dropped, so a SELECT is evaluated to its end and its errors show. The
// statement is reset on success and on failure, which leaves it ready for its next use.
long StepToEnd(DbHandle& h, sqlite3_stmt* stmt, const Translated* tr) {
  int rc;
  while ((rc = sqlite3_step(stmt)) == SQLITE_ROW) {
  }
  if (rc != SQLITE_DONE) {
    sqlite3_reset(stmt);
    ThrowSqliteError(h, rc, tr);
  }
  // sqlite3_changes keeps the count of the last statement that wrote, so a read-only statement
  // would otherwise report its predecessor's rows.
  long changed = sqlite3_stmt_readonly(stmt) ? 0 : static_cast<long>(sqlite3_changes(h.Db()));
  sqlite3_reset(stmt);
  return changed;
}

// Does not return: each path ends in a ServerError. Marked messages and constraint codes are
// tested first, then locks, then the wording of SQLite's message.
void ThrowSqliteError(DbHandle& h, int rc, const Translated* tr) {
  // Message and code are read before anything else, since the catalogue lookup below may use the
  // same handle and replace them.
  std::string msg = sqlite3_errmsg(h.Db());
  int ext = sqlite3_extended_errcode(h.Db());
  bool insert = tr && tr->insertTable;
  int native = 0;
  std::string text;
  // An error raised inside a function keeps its own number. The "%s" keeps percent signs in its
  // text from being read as formats.
  if (ServerErrorFromFunction(msg, native, text)) ThrowServer(native, "%s", text.c_str());
  // Only checks whose message holds this mark are about length; other failed checks go on down.
  if (ext == SQLITE_CONSTRAINT_CHECK && msg.find("brenlo$len") != std::string::npos)
    ThrowServer(8152, "String or binary data would be truncated.");
  if (ext == SQLITE_CONSTRAINT_NOTNULL) {
    // "NOT NULL constraint failed: T.a" gives table T and column a.
    std::string what = Afterword(msg, "failed: ");
    size_t dot = what.find('.');
    std::string table = what.substr(0, dot), column = dot == std::string::npos ? what : what.substr(dot + 1);
    ThrowServer(515, "Cannot insert the value NULL into column '%s', table '%s.dbo.%s'; column does not allow nulls. %s fails.",
                column.c_str(), h.Name().c_str(), table.c_str(), insert ? "INSERT" : "UPDATE");
  }
  if (ext == SQLITE_CONSTRAINT_UNIQUE || ext == SQLITE_CONSTRAINT_PRIMARYKEY) {
    // "UNIQUE constraint failed: T.a, T.b": find the key or index of those columns.
    std::string what = Afterword(msg, "failed: ");
    std::string table = what.substr(0, what.find('.'));
    std::vector<std::string> cols;
    size_t pos = 0;
    // "T.a, T.b" gives the columns a and b. For an item without a dot, npos + 1 wraps to 0 and the
    // whole item is kept.
    while (pos < what.size()) {
      size_t end = what.find(", ", pos);
      if (end == std::string::npos) end = what.size();
      std::string item = what.substr(pos, end - pos);
      cols.push_back(item.substr(item.find('.') + 1));
      pos = end + 2;
    }
    const TableInfo* info = nullptr;
    // A failing lookup must not hide the duplicate key: its error is dropped, info stays null and
    // the general text at the end is thrown.
    try {
      info = (tr && tr->insertCat) ? tr->insertCat->Table(table) : h.Cat().Table(table);
    } catch (const SqlError&) {
    }
    if (info) {
      for (const ObjectInfo& o : info->objects) {
        // Columns must agree in number and order, so an index on (b, a) does not match "T.a, T.b".
        if (o.kind == "DF" || o.columns.size() != cols.size()) continue;
        bool same = true;
        for (size_t k = 0; k < cols.size(); ++k) same = same && brenlo::text::EqualNoCase(o.columns[k], cols[k]);
        if (!same) continue;
        // A key constraint reports 2627; another object with these columns is taken as a unique
        // index and reports 2601.
        if (o.kind == "PK" || o.kind == "UQ")
          ThrowServer(2627, "Violation of %s constraint '%s'. Cannot insert duplicate key in object 'dbo.%s'.",
                      o.kind == "PK" ? "PRIMARY KEY" : "UNIQUE KEY", o.name.c_str(), info->name.c_str());
        ThrowServer(2601, "Cannot insert duplicate key row in object 'dbo.%s' with unique index '%s'.",
                    info->name.c_str(), o.name.c_str());
      }
    }
    ThrowServer(2627, "Violation of PRIMARY KEY constraint. Cannot insert duplicate key in object 'dbo.%s'.", table.c_str());
  }
  // The low byte of an extended code is the primary one, so variants such as SQLITE_BUSY_SNAPSHOT
  // (517, low byte 5) count as busy too.
  if (rc == SQLITE_BUSY || rc == SQLITE_LOCKED || (ext & 0xff) == SQLITE_BUSY)
    ThrowServer(1222, "Lock request time out period exceeded.");
  if (msg.rfind("no such column: ", 0) == 0) {
    std::string col = Afterword(msg, "no such column: ");
    // The last dot counts, so "t.Name" is reported as Name.
    size_t dot = col.rfind('.');
    if (dot != std::string::npos) col = col.substr(dot + 1);
    ThrowServer(207, "Invalid column name '%s'.", col.c_str());
  }
  if (msg.rfind("no such table: ", 0) == 0)
    ThrowServer(208, "Invalid object name '%s'.", Afterword(msg, "no such table: ").c_str());
  if (msg.rfind("no such function: ", 0) == 0)
    ThrowServer(195, "'%s' is not a recognized built-in function name.", Afterword(msg, "no such function: ").c_str());
  if (msg.find("syntax error") != std::string::npos) {
    // The message near "FORM": syntax error gives FORM.
    std::string near = Afterword(msg, "near \"");
    near = near.substr(0, near.find('"'));
    ThrowServer(102, "Incorrect syntax near '%s'.", near.c_str());
  }
  if (msg.find("ambiguous column name") != std::string::npos)
    ThrowServer(209, "Ambiguous column name '%s'.", Afterword(msg, "ambiguous column name: ").c_str());
  ThrowServer(50000, "%s", msg.c_str());
}

}  // namespace brenlo::sql
