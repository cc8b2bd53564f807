// The evaluator: runs a level's items on its value stack.
#include <cmath>
#include <exception>
#include <map>
#include <string>

#include "base/kernel/errors.h"
#include "base/kernel/message_box.h"
#include "base/kernel/program_context.h"
#include "base/kernel/trace.h"
#include "base/text/bool_text.h"
#include "base/text/trim_text.h"
#include "base/vb/vb_date.h"
#include "base/vb/vb_number.h"
#include "formulas/evaluate.h"
#include "formulas/formula_internal.h"

namespace terva {

namespace formula_detail {

// Compiles and runs formulas, one level of levels_ for each nested evaluation, and decides how
// failures are shown. Evaluate moves currentRPN_ up a level, compiles the text into it, and
// EvaluateCompiledExpression calls Run, whose number comes back as a Variant and then as a plain
// double. Run works through the compiled items on a fixed-size stack and reads variables, fields
// and tables through the dictionary and sources_. Failures end in ShouldShow, which picks a
// message box or the trace. VQ builds the program's evaluator from the registered sources.
bool TracingOutOfLine(int lineType) {
    try {
        return Program().TraceSink().Admits(TraceGeneral, lineType);
    } catch (...) {
        return false;
    }
}

void Trace(int lineType, std::string_view text) { ProcedureTraceL(TraceGeneral, "CEvaluate", lineType, text); }

// Null, empty and empty text count as 0; other text goes through CDbl. NumberOrZero differs in
// testing text with IsNumericText first and giving 0 for text that does not pass.
double ValueOrZero(const Variant& value) {
    if (value.IsNull() || value.IsEmpty()) return 0;
    if (value.IsText()) return value.TextValue().empty() ? 0 : CDbl(value);
    return value.Number();
}

double NumberOrZero(const Variant& value) {
    if (value.IsNumber() || value.IsBoolean()) return value.Number();
    if (!value.IsText() || value.TextValue().empty()) return 0;
    return IsNumericText(value.TextValue()) ? Val(value.TextValue()) : 0;
}

std::string GeneralNumber(double value) {
    char buffer[64];
    return std::string(PlainNumberText(value, buffer));
}

}  // namespace formula_detail

namespace {

using formula_detail::Trace;
using formula_detail::Tracing;

constexpr double kPi = 3.14159265358979;
constexpr int kMaxLevels = 100;

// Turns an infinite or NaN result into an Overflow error, so it cannot spread through later items:
// 1E308 * 10 raises here.
double Checked(double value) {
    if (!std::isfinite(value)) Raise(vberr::Overflow);
    return value;
}

// Numbers at or beyond kNoValue on either side become Null. The test is written as a negation so
// that NaN, which fails both comparisons, becomes Null too.
Variant Result(double value) {
    if (!(value > kNoValue && value < -kNoValue)) return Variant::Null();
    return Variant(value);
}

StackValue Number(double value) { return StackValue{value, false}; }

// The run's stack operations, on the run's locals.
inline void Push(StackValue* stack, int& depth, StackValue& top, StackValue value) {
    // The top is held apart from the array, so a push stores the old top and the value under the
    // top is stack[depth]. For 3+4 from depth 1: pushing 3 gives depth 2, pushing 4 puts 3 in
    // stack[3] at depth 3, and Add makes the top 7 at depth 2. The limit is checked before the
    // write, which would otherwise run past the array.
    if (depth + 1 >= CRPNS::kStackSlots) [[unlikely]]
        Raise(vberr::Subscript);
    stack[++depth] = top;
    top = value;
}
inline StackValue Under(const StackValue* stack, int depth) { return depth > 0 ? stack[depth] : StackValue{}; }
inline StackValue Slot(const StackValue* stack, int i) {
    if (i < 0 || i >= CRPNS::kStackSlots) [[unlikely]]
        Raise(vberr::Subscript);
    return stack[i];
}
// True is -1, all bits set, so the bitwise Not, And and Or also work as logical operators: ~(-1)
// is 0 and ~0 is -1. The truth flag lets an assignment store a Boolean.
StackValue Truth(bool value) { return StackValue{value ? -1.0 : 0.0, true}; }

}  // namespace

double CEvaluate::MyNow() const { return terva::Now(); }

// Batches may nest. The outermost one clears the count, so inner batches share its single message
// box.
void CEvaluate::BeginErrorBatch() {
    if (batchDepth_++ == 0) batchFailures_ = 0;
}

// Returns the failures counted since the outermost batch began, not just those of the inner one. A
// call without an open batch returns 0 and changes nothing.
int CEvaluate::EndErrorBatch() {
    if (batchDepth_ == 0) return 0;
    const int failures = batchFailures_;
    if (--batchDepth_ == 0) {
        if (failures > 1) Trace(TraceError, "failures in the batch: " + std::to_string(failures));
        batchFailures_ = 0;
    }
    return failures;
}

// Call this once per failure, since it counts as well as answers. In a batch of three failures the
// first returns true and the other two false. A quiet failure adds to failureCount_ but not to
// batchFailures_, so it does not use up the batch's box.
bool CEvaluate::ShouldShow() {
    ++failureCount_;
    if (quietDepth_ > 0) return false;
    if (batchDepth_ == 0) return true;
    return batchFailures_++ == 0;
}

void CEvaluate::ShowFailure(const std::string& text) {
    if (ShouldShow()) {
        MyMsgBox(text);
    } else {
        Trace(TraceError, text);
    }
}

// Expects to run inside a catch block, where there is a current error to describe. The error's own
// description is added only when its number is above 0.
bool CEvaluate::ErrorReport(std::string_view procedure) {
    const ErrorInfo error = CurrentError();
    std::string text = "CParser:" + std::string(procedure) + "\r\n" + ErrorDescription();
    if (error.number > 0) text += "\r\n" + error.description;
    return terva::ErrorReport(text, ShouldShow(), true);
}

// Tests an expression on the next level up, so the compiled items of the current level are not
// overwritten, then restores the level and formula_. A failure is traced but not shown, and
// running out of levels simply gives false.
bool CEvaluate::Compiles(std::string_view expression) {
    if (currentRPN_ + 1 >= kMaxLevels) return false;
    const int saved = currentRPN_;
    const std::string savedFormula = formula_;
    ++currentRPN_;
    if (static_cast<std::size_t>(currentRPN_) >= levels_.size())
        levels_.resize(static_cast<std::size_t>(currentRPN_) + 6);
    formula_.assign(!expression.empty() && expression.front() == '=' ? expression.substr(1) : expression);
    bool ok = false;
    try {
        ok = CompileExpressionPrivate();
        if (!ok) formula_detail::Trace(TraceError, ErrorDescription().empty() ? errorDescription_ : ErrorDescription());
    } catch (...) {
        ok = false;
    }
    currentRPN_ = saved;
    formula_ = savedFormula;
    return ok;
}

// Failures do not leave this method: they are reported and the result is 0, which a caller cannot
// tell from a true 0. The level is restored on both paths. Levels stop at kMaxLevels - 1, so
// formulas that call each other without end stop with an error at level 99.
double CEvaluate::Evaluate(std::string_view expression, bool logical) {
    if (Tracing(TraceStart)) {
        Trace(TraceStart, "Evaluate()|" + std::string(expression) + "| ab_logical=" + TrueFalse(logical) +
                              " :fi_CurrentRPN=" + std::to_string(currentRPN_));
    }
    double result = 0;
    if (expression.empty()) {
        Trace(TraceDetail1, "no expression, so failed compiled");
    } else {
        const int saved = currentRPN_;
        try {
            if (currentRPN_ + 1 >= kMaxLevels) Raise(28, "Out of stack space");
            ++currentRPN_;
            if (static_cast<std::size_t>(currentRPN_) >= levels_.size()) {
                levels_.resize(static_cast<std::size_t>(currentRPN_) + 6);
                Trace(TraceDetail1, "increment CurrentRPN: " + std::to_string(currentRPN_));
            }
            logical_ = logical;
            // Most formulas hold no option to replace: no copy for them.
            std::string replaced;
            std::string_view text = expression;
            if (formula_detail::FindOption(expression, 0) != std::string_view::npos) {
                replaced = ReplaceOption(expression);
                text = replaced;
            }
            // One leading "=" is dropped, so "=A+1" compiles as "A+1".
            formula_.assign(!text.empty() && text.front() == '=' ? text.substr(1) : text);
            if (text.empty()) {
                // ReplaceOption has reported its failure.
                Trace(TraceError, "Failed compile: " + std::string(expression));
            } else if (CompileExpressionPrivate()) {
                Trace(TraceDetail1, "expression compiled ok, call EvaluateCompiledExpression()");
                result = formula_detail::ValueOrZero(EvaluateCompiledExpression());
            } else {
                Trace(TraceError, "Failed compile: " + formula_);
                // A compile failure comes back as false rather than as an exception, so it is
                // shown here and not by the catch below.
                ShowFailure(ErrorDescription().empty() ? errorDescription_ : ErrorDescription());
            }
        } catch (...) {
            ErrorReport("Evaluate()");
        }
        currentRPN_ = saved;
    }
    if (Tracing(TraceExit)) Trace(TraceExit, "/Evaluate():CurrentRPN=" + std::to_string(currentRPN_));
    return result;
}

Variant CEvaluate::EvaluateCompiledExpression() {
    // The value is made once, at the end, from the run's number.
    bool logical = false;
    double value = 0;
    bool failed = false;
    try {
        CRPNS& r = Level(currentRPN_);
        value = Run(r);
        logical = r.logical;
    } catch (...) {
        // With raiseErrors_ set, the failure is reported here and the value becomes Null. Without
        // it the exception goes on to the caller, and Evaluate reports it.
        if (!raiseErrors_) throw;
        ErrorReport("EvaluateCompiledExpression()");
        failed = true;
    }
    Variant result = failed ? Variant::Null() : logical ? Variant(value != 0) : Result(value);
    if (Tracing(TraceExit)) Trace(TraceExit, "/EvaluateCompiledExpression():lv_Value=" + result.ToText());
    return result;
}

// Records the error and its position but does not throw: the run goes on, with 1000000 put in
// place of the quotient by the Divide handlers.
void CEvaluate::DivideByZero(CRPNS& r, double numerator) {
    errorCode_ = formula_error::DivideByZero;
    errorDescription_ = "divide/0: " + NumberText(numerator) + " / 0 :" + std::string(r.Formula());
    errorExpression_.assign(r.Formula());
    errorCaret_ = r.errorPosition;
    if (Tracing(TraceError)) Trace(TraceError, "EvaluateCompiledExpression():" + ErrorDescription());
}

// A source that is not set reads as 0, so a formula still runs without it.
double CEvaluate::FieldValue(IFieldSource* source, int ordinal) {
    return source ? formula_detail::ValueOrZero(source->GetFieldByNumber(ordinal)) : 0.0;
}

// Each handler keeps its own jump to the next one (GCC would merge them).
#if defined(__GNUC__) && !defined(__clang__)
__attribute__((optimize("no-crossjumping")))
#endif
double
CEvaluate::Run(CRPNS& r) {
    // The top and the depth live in locals for the whole run (the loop would
    // otherwise wait on its own stores); they go back to the level at the end.
    // As InitialiseStack leaves them; slots 0 and 1 hold their fill.
    StackValue top{-2, false};
    int depth = 1;
    // Through the level: its address stays in a register, where a copy of
    // the stack's address would be spilled and read back at every push.
#define stack (r.stack.data())
#define push(value) Push(stack, depth, top, value)
#define next() Under(stack, depth)
#define slot(i) Slot(stack, i)

    // Threaded dispatch: each handler jumps straight to the next item's
    // handler, which the processor predicts far better than one shared
    // switch. Codes that never reach a run go to Unknown; every run code
    // comes from AppendItem, so each has its entry.
    static const void* const handlers[op::Count + formula_detail::kFusedCount + 1] = {
        &&Unknown,
        &&Constant,
        &&User,
        &&Sites,
        &&Sites2,
        &&Export,
        &&Readings,
        &&Unknown,
        &&Unknown,
        &&Unknown,
        &&Unknown,
        &&Unknown,
        &&Negate,
        &&Not,
        &&Unknown,
        &&Unknown,
        &&Unknown,
        &&Power,
        &&Multiply,
        &&Divide,
        &&Add,
        &&Subtract,
        &&Equal,
        &&NotEqual,
        &&LessEqual,
        &&Less,
        &&GreaterEqual,
        &&Greater,
        &&Mod,
        &&Bits,
        &&Bits,
        &&Bits,
        &&Pi,
        &&Now,
        &&Today,
        &&Abs,
        &&Int,
        &&Fix,
        &&Sgn,
        &&Sqr,
        &&Log,
        &&Exp,
        &&Sin,
        &&Cos,
        &&Tan,
        &&Atn,
        &&Doy,
        &&Min,
        &&Max,
        &&If,
        &&Serial,
        &&Serial,
        &&Predict,
        &&Predict,
        &&Lkv,
        &&RateFunction,
        &&RateFunction,
        &&RateFunction,
        &&RateFunction,
        &&RateFunction,
        &&RateFunction,
        &&RateFunction,
        &&Gdd,
        &&DwuFile,
        &&YValueByDate,
        &&StressAmt,
        &&TargetAmt,
        &&PredictedRz1,
        &&Relative,
        &&Relative,
        &&Relative,
        &&Relative,
        // Fused, in the order of kFusedOperators: a constant, then a variable.
        &&AddConstant,
        &&SubtractConstant,
        &&MultiplyConstant,
        &&DivideConstant,
        &&GreaterConstant,
        &&LessConstant,
        &&MinConstant,
        &&MaxConstant,
        &&AddUser,
        &&SubtractUser,
        &&MultiplyUser,
        &&DivideUser,
        &&GreaterUser,
        &&LessUser,
        &&MinUser,
        &&MaxUser,
        &&Done,
    };
    // The table is indexed by runCode: 0 to 71 for the opcodes, 72 to 87 for the fused pairs, 88
    // for the end. This checks the counts but not the order, so a new opcode also needs its label
    // at the position of its code.
    static_assert(op::Count == 72 && op::DXRelative == 71 && formula_detail::kFusedCount == 16 &&
                      CRPNS::kEndOfRun == op::Count + formula_detail::kFusedCount,
                  "one handler per code");
    // Item 0 is never used; the one after the last ends the run.
    const CompiledItem* item = r.compiled.data();
    const CompiledItem* const last = item + r.compiledCount;
#define TERVA_NEXT_ITEM()              \
    do {                               \
        ++item;                        \
        goto* handlers[item->runCode]; \
    } while (false)

    // The step comes before the jump, so starting from item 0 runs item 1 first.
    TERVA_NEXT_ITEM();

Constant:
    push(Number(item->number));
    TERVA_NEXT_ITEM();
User:
    push(Number(DictionaryNumber(item->ref.index)));
    TERVA_NEXT_ITEM();
Sites:
    push(Number(FieldValue(sources_.site, item->ref.index)));
    TERVA_NEXT_ITEM();
Sites2:
    push(Number(FieldValue(sources_.sitesGrid, item->ref.index)));
    TERVA_NEXT_ITEM();
Export:
    push(Number(FieldValue(sources_.exportFields, item->ref.index)));
    TERVA_NEXT_ITEM();
Readings:
    push(Number(ReadingVariable(item->ref)));
    TERVA_NEXT_ITEM();
Negate:
    top = Number(-top.number);
    TERVA_NEXT_ITEM();
Not:
    // Works on the bits of the rounded value: Not 5 gives -6, and Not of a true value gives 0 and
    // stays a truth value.
    top = StackValue{static_cast<double>(~CLng(top.number)), top.truth};
    TERVA_NEXT_ITEM();

    // Binary operators: the value under the top is the left operand.
Power : {
    const double a = next().number, b = top.number;
    // A negative base needs a whole exponent: (-2)^3 gives -8, while (-8)^0.5 raises an error
    // instead of giving NaN.
    if (a < 0 && b != std::floor(b)) Raise(vberr::InvalidCall);
    top = Number(Checked(std::pow(a, b)));
    --depth;
    TERVA_NEXT_ITEM();
}
Multiply:
    top = Number(Checked(next().number * top.number));
    --depth;
    TERVA_NEXT_ITEM();
Divide : {
    const double a = next().number, b = top.number;
    if (b == 0) {
        DivideByZero(r, a);
        top = Number(1000000);
    } else {
        top = Number(Checked(a / b));
    }
    --depth;
    TERVA_NEXT_ITEM();
}
Add:
    top = Number(Checked(next().number + top.number));
    --depth;
    TERVA_NEXT_ITEM();
Subtract:
    top = Number(Checked(next().number - top.number));
    --depth;
    TERVA_NEXT_ITEM();
Equal : {
    const StackValue b = top;
    // Only a last "=" with a target, in a formula not compiled as logical, assigns; otherwise it
    // compares. Both operands are dropped from the depth, but top still holds the right side, so
    // A=5 stores 5 and also returns 5. Since Equal is not a fused operator, it always arrives as
    // an item of its own and this test can work.
    if (item == last && !r.logical && r.assignTarget > 0) {
        // name = expression: store the value and end.
        if (static_cast<std::size_t>(r.assignTarget) >= dictionary_.size()) Raise(vberr::Subscript);
        dictionary_[static_cast<std::size_t>(r.assignTarget)].Set(b.truth ? Variant(b.number != 0) : Variant(b.number));
        depth -= 2;
        goto Done;
    }
    top = Truth(next().number == b.number);
    --depth;
    TERVA_NEXT_ITEM();
}
NotEqual:
    top = Truth(next().number != top.number);
    --depth;
    TERVA_NEXT_ITEM();
LessEqual:
    top = Truth(next().number <= top.number);
    --depth;
    TERVA_NEXT_ITEM();
Less:
    top = Truth(next().number < top.number);
    --depth;
    TERVA_NEXT_ITEM();
GreaterEqual:
    top = Truth(next().number >= top.number);
    --depth;
    TERVA_NEXT_ITEM();
Greater:
    top = Truth(next().number > top.number);
    --depth;
    TERVA_NEXT_ITEM();
Mod : {
    const std::int32_t x = CLng(next().number);
    const std::int32_t y = CLng(top.number);
    if (y == 0) Raise(vberr::DivisionByZero);
    // The remainder by -1 is always 0; computing it for the smallest 32-bit integer would
    // overflow. Otherwise the sign follows the left operand: -7 Mod 3 gives -1.
    top = Number(y == -1 ? 0.0 : static_cast<double>(x % y));
    --depth;
    TERVA_NEXT_ITEM();
}
Bits : {
    const StackValue a = next();
    const StackValue b = top;
    const std::int32_t x = CLng(a.number);
    const std::int32_t y = CLng(b.number);
    const std::int32_t bits = item->opcode == op::And ? (x & y) : item->opcode == op::Or ? (x | y) : (x ^ y);
    // The result is a truth value only if both operands are; 6 And 3 gives the plain number 2.
    top = StackValue{static_cast<double>(bits), a.truth && b.truth};
    --depth;
    TERVA_NEXT_ITEM();
}

Pi:
    push(Number(kPi));
    TERVA_NEXT_ITEM();
Now:
    push(Number(MyNow()));
    TERVA_NEXT_ITEM();
Today:
    push(Number(terva::Today()));
    TERVA_NEXT_ITEM();
Abs:
    top = Number(std::fabs(top.number));
    TERVA_NEXT_ITEM();
Int:
    top = Number(std::floor(top.number));
    TERVA_NEXT_ITEM();
Fix:
    top = Number(std::trunc(top.number));
    TERVA_NEXT_ITEM();
Sgn:
    top = Number(top.number > 0 ? 1.0 : top.number < 0 ? -1.0 : 0.0);
    TERVA_NEXT_ITEM();
Sqr:
    if (top.number < 0) Raise(vberr::InvalidCall);
    top = Number(std::sqrt(top.number));
    TERVA_NEXT_ITEM();
Log:
    if (top.number <= 0) Raise(vberr::InvalidCall);
    top = Number(std::log(top.number));
    TERVA_NEXT_ITEM();
Exp:
    top = Number(Checked(std::exp(top.number)));
    TERVA_NEXT_ITEM();
Sin:
    top = Number(std::sin(top.number));
    TERVA_NEXT_ITEM();
Cos:
    top = Number(std::cos(top.number));
    TERVA_NEXT_ITEM();
Tan:
    top = Number(std::tan(top.number));
    TERVA_NEXT_ITEM();
Atn:
    top = Number(std::atan(top.number));
    TERVA_NEXT_ITEM();
Doy : {
    const double x = top.number;
    // Keeps Year within the dates it can handle; the negated test also rejects NaN. The result
    // counts from 0 and keeps the time of day: 1 January gives 0 and noon on 1 February gives
    // 31.5.
    if (!(x >= MinDateSerial && x < MaxDateSerial + 1.0)) Raise(vberr::Overflow);
    top = Number(x - terva::DateSerial(Year(x), 1, 1));
    TERVA_NEXT_ITEM();
}
Min : {
    const StackValue a = next();
    // The whole StackValue is kept, so a truth value that wins stays one.
    top = a.number < top.number ? a : top;
    --depth;
    TERVA_NEXT_ITEM();
}
Max : {
    const StackValue a = next();
    top = a.number > top.number ? a : top;
    --depth;
    TERVA_NEXT_ITEM();
}
If : {
    // Condition, then value and else value, in the order pushed. Both values have been computed by
    // now, so If(B=0,0,A/B) still performs the division and records a divide by zero when B is 0.
    const StackValue a = slot(depth - 1);
    const StackValue b = next();
    top = a.number != 0 ? b : top;
    depth -= 2;
    TERVA_NEXT_ITEM();
}
Serial : {
    const int a = CInt(slot(depth - 1).number);
    const int b = CInt(next().number);
    const int c = CInt(top.number);
    top = Number(item->opcode == op::DateSerial ? terva::DateSerial(a, b, c) : terva::TimeSerial(a, b, c));
    depth -= 2;
    TERVA_NEXT_ITEM();
}
Predict:
    // Nothing computed: the last argument stays on top.
    TERVA_NEXT_ITEM();
Lkv:
    top = Number(sources_.lookups ? sources_.lookups->Value(top.number, item->index) : 0.0);
    TERVA_NEXT_ITEM();
RateFunction:
    // A negative index gives kNoValue, which Result turns into Null if it is the formula's final
    // value.
    top = Number(item->index >= 0 ? Rates().Value(top.number, item->opcode, item->index) : kNoValue);
    TERVA_NEXT_ITEM();
Gdd : {
    const double a = slot(depth - 2).number;
    const double b = slot(depth - 1).number;
    const double c = next().number;
    const double d = top.number;
    const double mean = (a + b) / 2;
    // The mean of the first two arguments less the base c, or 0 when the mean is below c or above
    // a limit d. With 80, 60, 50 and 86 the mean is 70 and the result 20. A d of 0 or less
    // switches the limit off.
    top = Number((d > 0 && mean > d) || mean < c ? 0.0 : mean - c);
    depth -= 3;
    TERVA_NEXT_ITEM();
}
DwuFile : {
    // Either of these scopes ties the value to the date being evaluated; in other scopes the
    // present time is used.
    const double date = (scope_ & (scope::Readings | scope::SeasonFileAtCurrentDate)) ? currentDate_ : MyNow();
    push(Number(sources_.seasonFiles ? sources_.seasonFiles->Value(item->index, date) : 0.0));
    TERVA_NEXT_ITEM();
}
YValueByDate : {
    const double date = next().number;
    // The top number, turned into text, names the value to look up, and the date lies under it.
    top = Number(sources_.readings ? sources_.readings->ExtraValueByDate(NumberText(top.number), date) : 0.0);
    --depth;
    TERVA_NEXT_ITEM();
}
StressAmt:
    top = Number(sources_.site ? sources_.site->StressAMT(top.number) : 0.0);
    TERVA_NEXT_ITEM();
TargetAmt:
    top = Number(sources_.site ? sources_.site->TargetAMT(top.number) : 0.0);
    TERVA_NEXT_ITEM();
PredictedRz1:
    top = Number(sources_.site ? sources_.site->PredictedRZ1(top.number) : 0.0);
    TERVA_NEXT_ITEM();
Relative:
    top = Number(GraphRelative(top.number, item->opcode));
    TERVA_NEXT_ITEM();
    // An operand fused with the binary operator after it: the operator's
    // work on the top and the operand, as if it had been pushed, and the
    // operator's item skipped. A full stack fails as the push would.
#define TERVA_FUSED(name, operand, work)                  \
    name : {                                              \
        const double b = operand;                         \
        if (depth + 1 >= CRPNS::kStackSlots) [[unlikely]] \
            Raise(vberr::Subscript);                      \
        work;                                             \
        ++item;                                           \
        TERVA_NEXT_ITEM();                                \
    }
#define TERVA_FUSED_PAIR(name, work)                \
    TERVA_FUSED(name##Constant, item->number, work) \
    TERVA_FUSED(name##User, DictionaryNumber(item->ref.index), work)
    // The top is the left operand and b the right one. For A+5 the fused item adds 5 to the top
    // and steps over the Add item behind it. The depth does not change, as a push and a binary
    // operator cancel out. Each body must give the same result as its separate handler, including
    // the error checks.
    TERVA_FUSED_PAIR(Add, top = Number(Checked(top.number + b)))
    TERVA_FUSED_PAIR(Subtract, top = Number(Checked(top.number - b)))
    TERVA_FUSED_PAIR(Multiply, top = Number(Checked(top.number * b)))
    TERVA_FUSED_PAIR(
        Divide,
        if (b == 0) {
            DivideByZero(r, top.number);
            top = Number(1000000);
        } else { top = Number(Checked(top.number / b)); })
    TERVA_FUSED_PAIR(Greater, top = Truth(top.number > b))
    TERVA_FUSED_PAIR(Less, top = Truth(top.number < b))
    TERVA_FUSED_PAIR(Min, top = top.number < b ? top : Number(b))
    TERVA_FUSED_PAIR(Max, top = top.number > b ? top : Number(b))
#undef TERVA_FUSED_PAIR
#undef TERVA_FUSED

Unknown:
    throw VbError(999, "Opcode not recognised");
#undef TERVA_NEXT_ITEM
#undef push
#undef next
#undef slot
#undef stack

Done:
    // Written back only when the run reaches its end; an exception skips this and leaves the
    // level's top and stackPointer as they were.
    r.top = top;
    r.stackPointer = depth;
    return top.number;
}

// Turns a percentage of an axis into a value on it, from variables such as TYMAX and TYMIN. Y is
// measured down from the maximum and X up from the minimum: with a range of 0 to 200, 25 percent
// gives 150 on Y and 50 on X. A failure is reported and gives 0, so it does not end the run.
double CEvaluate::GraphRelative(double percentage, int code) {
    try {
        const char graph = code == op::TYRelative || code == op::TXRelative ? 'T' : 'D';
        const bool yAxis = code == op::TYRelative || code == op::DYRelative;
        // The array has no closing zero, so the views must state the length 5. Overwriting the
        // last two letters turns MAX into MIN.
        char name[] = {graph, yAxis ? 'Y' : 'X', 'M', 'A', 'X'};
        const double max = FindVariable(std::string_view(name, 5));
        name[3] = 'I';
        name[4] = 'N';
        const double min = FindVariable(std::string_view(name, 5));
        if (max > min) return yAxis ? max - percentage / 100 * (max - min) : min + percentage / 100 * (max - min);
        return (max - min) / 2;
    } catch (...) {
        ErrorReport("GraphRelative()");
        return 0;
    }
}

namespace {
std::vector<std::pair<std::string, std::function<void(FormulaSources&)>>>& MoreSources() {
    // Created on first use, so other files can register sources while their own static objects are
    // being set up.
    static std::vector<std::pair<std::string, std::function<void(FormulaSources&)>>> fills;
    return fills;
}
}  // namespace

// A key registered again replaces its earlier function and keeps its place in the order.
void AddDefaultFormulaSources(std::string_view key, std::function<void(FormulaSources&)> fill) {
    for (auto& [name, existing] : MoreSources()) {
        if (name == key) {
            existing = std::move(fill);
            return;
        }
    }
    MoreSources().emplace_back(std::string(key), std::move(fill));
}

// The registered functions run only while the object is being made, so one added later does not
// reach an existing evaluator. They fill the same FormulaSources in order of registration, so a
// later one can overwrite what an earlier one set. Empty functions are skipped.
CEvaluate& VQ() {
    return Program().Object<CEvaluate>([] {
        auto vq = std::make_unique<CEvaluate>();
        if (!MoreSources().empty()) {
            FormulaSources sources;
            for (const auto& more : MoreSources()) {
                if (more.second) more.second(sources);
            }
            vq->SetSources(sources);
        }
        return vq;
    });
}

}  // namespace terva
