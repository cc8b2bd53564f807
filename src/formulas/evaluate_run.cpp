// The evaluator: runs a level's items on its value stack.
#include <cmath>
#include <exception>
#include <map>
#include <string>

#include "formulas/evaluate.h"
#include "formulas/formula_internal.h"
#include "runtime/kernel/errors.h"
#include "runtime/kernel/message_box.h"
#include "runtime/kernel/program_context.h"
#include "runtime/kernel/trace.h"
#include "runtime/vb/vb_date.h"
#include "runtime/vb/vb_number.h"

namespace terva {

namespace formula_detail {

bool Tracing(int lineType) {
    try {
        return Program().TraceSink().Admits(TraceGeneral, lineType);
    } catch (...) {
        return false;
    }
}

void Trace(int lineType, std::string_view text) { ProcedureTraceL(TraceGeneral, "CEvaluate", lineType, text); }

std::string_view TrimBlanks(std::string_view s) {
    while (!s.empty() && s.front() == ' ') s.remove_prefix(1);
    while (!s.empty() && s.back() == ' ') s.remove_suffix(1);
    return s;
}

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
    std::string text = StrText(value);
    if (!text.empty() && text.front() == ' ') text.erase(0, 1);
    return text;
}

}  // namespace formula_detail

namespace {

using formula_detail::Trace;
using formula_detail::Tracing;

constexpr double kPi = 3.14159265358979;
constexpr int kMaxLevels = 100;

double Checked(double value) {
    if (!std::isfinite(value)) Raise(vberr::Overflow);
    return value;
}

Variant Result(double value) {
    if (!(value > kNoValue && value < -kNoValue)) return Variant::Null();
    return Variant(value);
}

StackValue Number(double value) { return StackValue{value, false}; }
StackValue Truth(bool value) { return StackValue{value ? -1.0 : 0.0, true}; }

}  // namespace

double CEvaluate::MyNow() const { return terva::Now(); }

void CEvaluate::BeginErrorBatch() {
    if (batchDepth_++ == 0) batchFailures_ = 0;
}

int CEvaluate::EndErrorBatch() {
    if (batchDepth_ == 0) return 0;
    const int failures = batchFailures_;
    if (--batchDepth_ == 0) {
        if (failures > 1) Trace(TraceError, "failures in the batch: " + std::to_string(failures));
        batchFailures_ = 0;
    }
    return failures;
}

bool CEvaluate::ShouldShow() {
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

bool CEvaluate::ErrorReport(std::string_view procedure) {
    const ErrorInfo error = CurrentError();
    std::string text = "CParser:" + std::string(procedure) + "\r\n" + ErrorDescription();
    if (error.number > 0) text += "\r\n" + error.description;
    return terva::ErrorReport(text, ShouldShow(), true);
}

double CEvaluate::Evaluate(std::string_view expression, bool logical) {
    if (Tracing(TraceStart)) {
        Trace(TraceStart, "Evaluate()|" + std::string(expression) + "| ab_logical=" + (logical ? "True" : "False") +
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
            const std::string replaced = ReplaceOption(expression);
            const std::string_view text = replaced;
            formula_.assign(!text.empty() && text.front() == '=' ? text.substr(1) : text);
            if (text.empty()) {
                // ReplaceOption has reported its failure.
                Trace(TraceError, "Failed compile: " + std::string(expression));
            } else if (CompileExpressionPrivate()) {
                Trace(TraceDetail1, "expression compiled ok, call EvaluateCompiledExpression()");
                result = formula_detail::ValueOrZero(EvaluateCompiledExpression());
            } else {
                Trace(TraceError, "Failed compile: " + formula_);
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
    Variant result = Variant::Null();
    try {
        result = Run(Level(currentRPN_));
    } catch (...) {
        if (!raiseErrors_) throw;
        ErrorReport("EvaluateCompiledExpression()");
        result = Variant::Null();
    }
    if (Tracing(TraceExit)) Trace(TraceExit, "/EvaluateCompiledExpression():lv_Value=" + result.ToText());
    return result;
}

void CEvaluate::DivideByZero(CRPNS& r, double numerator) {
    errorCode_ = formula_error::DivideByZero;
    errorDescription_ = "divide/0: " + NumberText(numerator) + " / 0 :" + std::string(r.Formula());
    errorExpression_.assign(r.Formula());
    errorCaret_ = r.errorPosition;
    if (Tracing(TraceError)) Trace(TraceError, "EvaluateCompiledExpression():" + ErrorDescription());
}

double CEvaluate::FieldValue(IFieldSource* source, int ordinal) {
    return source ? formula_detail::ValueOrZero(source->GetFieldByNumber(ordinal)) : 0.0;
}

Variant CEvaluate::Run(CRPNS& r) {
    r.InitialiseStack();
    const int count = r.compiledCount;
    for (int i = 1; i <= count; ++i) {
        const CompiledItem& item = r.compiled[static_cast<std::size_t>(i)];
        StackValue& top = r.top;
        switch (item.opcode) {
            case op::Constant: r.Push(Number(item.number)); break;
            case op::User: r.Push(Number(DictionaryNumber(item.ref.index))); break;
            case op::Sites: r.Push(Number(FieldValue(sources_.site, item.ref.index))); break;
            case op::Sites2: r.Push(Number(FieldValue(sources_.sitesGrid, item.ref.index))); break;
            case op::Export: r.Push(Number(FieldValue(sources_.exportFields, item.ref.index))); break;
            case op::Readings: r.Push(Number(ReadingVariable(item.ref))); break;
            case op::Negate: top = Number(-top.number); break;
            case op::Not: top = StackValue{static_cast<double>(~CLng(top.number)), top.truth}; break;
            case op::Power:
            case op::Multiply:
            case op::Divide:
            case op::Add:
            case op::Subtract:
            case op::Equal:
            case op::NotEqual:
            case op::LessEqual:
            case op::Less:
            case op::GreaterEqual:
            case op::Greater:
            case op::Mod:
            case op::And:
            case op::Or:
            case op::Xor: {
                const StackValue a = r.Next();
                const StackValue b = top;
                StackValue result;
                switch (item.opcode) {
                    case op::Power:
                        if (a.number < 0 && b.number != std::floor(b.number)) Raise(vberr::InvalidCall);
                        result = Number(Checked(std::pow(a.number, b.number)));
                        break;
                    case op::Multiply: result = Number(Checked(a.number * b.number)); break;
                    case op::Divide:
                        if (b.number == 0) {
                            DivideByZero(r, a.number);
                            result = Number(1000000);
                        } else {
                            result = Number(Checked(a.number / b.number));
                        }
                        break;
                    case op::Add: result = Number(Checked(a.number + b.number)); break;
                    case op::Subtract: result = Number(Checked(a.number - b.number)); break;
                    case op::Equal:
                        if (i == count && !r.logical && r.assignTarget > 0) {
                            // name = expression: store the value and end.
                            if (static_cast<std::size_t>(r.assignTarget) >= dictionary_.size()) Raise(vberr::Subscript);
                            dictionary_[static_cast<std::size_t>(r.assignTarget)].Set(
                                b.truth ? Variant(b.number != 0) : Variant(b.number));
                            r.Drop(2);
                            return Result(b.number);
                        }
                        result = Truth(a.number == b.number);
                        break;
                    case op::NotEqual: result = Truth(a.number != b.number); break;
                    case op::LessEqual: result = Truth(a.number <= b.number); break;
                    case op::Less: result = Truth(a.number < b.number); break;
                    case op::GreaterEqual: result = Truth(a.number >= b.number); break;
                    case op::Greater: result = Truth(a.number > b.number); break;
                    case op::Mod: {
                        const std::int32_t x = CLng(a.number);
                        const std::int32_t y = CLng(b.number);
                        if (y == 0) Raise(vberr::DivisionByZero);
                        result = Number(y == -1 ? 0.0 : static_cast<double>(x % y));
                        break;
                    }
                    case op::And:
                        result = StackValue{static_cast<double>(CLng(a.number) & CLng(b.number)), a.truth && b.truth};
                        break;
                    case op::Or:
                        result = StackValue{static_cast<double>(CLng(a.number) | CLng(b.number)), a.truth && b.truth};
                        break;
                    default:
                        result = StackValue{static_cast<double>(CLng(a.number) ^ CLng(b.number)), a.truth && b.truth};
                        break;
                }
                top = result;
                r.Drop(1);
                break;
            }
            case op::Pi: r.Push(Number(kPi)); break;
            case op::Now: r.Push(Number(MyNow())); break;
            case op::Today: r.Push(Number(terva::Today())); break;
            case op::Abs: top = Number(std::fabs(top.number)); break;
            case op::Int: top = Number(std::floor(top.number)); break;
            case op::Fix: top = Number(std::trunc(top.number)); break;
            case op::Sgn: top = Number(top.number > 0 ? 1.0 : top.number < 0 ? -1.0 : 0.0); break;
            case op::Sqr:
                if (top.number < 0) Raise(vberr::InvalidCall);
                top = Number(std::sqrt(top.number));
                break;
            case op::Log:
                if (top.number <= 0) Raise(vberr::InvalidCall);
                top = Number(std::log(top.number));
                break;
            case op::Exp: top = Number(Checked(std::exp(top.number))); break;
            case op::Sin: top = Number(std::sin(top.number)); break;
            case op::Cos: top = Number(std::cos(top.number)); break;
            case op::Tan: top = Number(std::tan(top.number)); break;
            case op::Atn: top = Number(std::atan(top.number)); break;
            case op::Doy: {
                const double x = top.number;
                if (!(x >= MinDateSerial && x < MaxDateSerial + 1.0)) Raise(vberr::Overflow);
                top = Number(x - terva::DateSerial(Year(x), 1, 1));
                break;
            }
            case op::Min:
            case op::Max: {
                const StackValue a = r.Next();
                const StackValue b = top;
                if (item.opcode == op::Min) {
                    top = a.number < b.number ? a : b;
                } else {
                    top = a.number > b.number ? a : b;
                }
                r.Drop(1);
                break;
            }
            case op::If: {
                const StackValue a = r.Slot(r.stackPointer - 1);
                const StackValue b = r.Next();
                top = a.number != 0 ? b : top;
                r.Drop(2);
                break;
            }
            case op::DateSerial:
            case op::TimeSerial: {
                const int a = CInt(r.Slot(r.stackPointer - 1).number);
                const int b = CInt(r.Next().number);
                const int c = CInt(top.number);
                top = Number(item.opcode == op::DateSerial ? terva::DateSerial(a, b, c) : terva::TimeSerial(a, b, c));
                r.Drop(2);
                break;
            }
            case op::PredictDate:
            case op::PredictAmount:
                // Nothing computed: the last argument stays on top.
                break;
            case op::Lkv: top = Number(sources_.lookups ? sources_.lookups->Value(top.number, item.index) : 0.0); break;
            case op::Rate:
            case op::Cum:
            case op::Sm:
            case op::Diff:
            case op::AddRate:
            case op::Avg:
            case op::Acc:
                top = Number(item.index >= 0 ? Rates().Value(top.number, item.opcode, item.index) : kNoValue);
                break;
            case op::Gdd: {
                const double a = r.Slot(r.stackPointer - 2).number;
                const double b = r.Slot(r.stackPointer - 1).number;
                const double c = r.Next().number;
                const double d = top.number;
                const double mean = (a + b) / 2;
                top = Number((d > 0 && mean > d) || mean < c ? 0.0 : mean - c);
                r.Drop(3);
                break;
            }
            case op::DwuFile: {
                const double date = (scope_ & (scope::Readings | scope::SeasonFileAtCurrentDate)) ? currentDate_ : MyNow();
                r.Push(Number(sources_.seasonFiles ? sources_.seasonFiles->Value(item.index, date) : 0.0));
                break;
            }
            case op::YValueByDate: {
                const double date = r.Next().number;
                top = Number(sources_.readings ? sources_.readings->ExtraValueByDate(NumberText(top.number), date) : 0.0);
                r.Drop(1);
                break;
            }
            case op::StressAmt: top = Number(sources_.site ? sources_.site->StressAMT(top.number) : 0.0); break;
            case op::TargetAmt: top = Number(sources_.site ? sources_.site->TargetAMT(top.number) : 0.0); break;
            case op::PredictedRz1: top = Number(sources_.site ? sources_.site->PredictedRZ1(top.number) : 0.0); break;
            case op::TYRelative:
            case op::TXRelative:
            case op::DYRelative:
            case op::DXRelative: top = Number(GraphRelative(top.number, item.opcode)); break;
            default: throw VbError(999, "Opcode not recognised");
        }
    }
    if (r.logical) return Variant(r.top.number != 0);
    return Result(r.top.number);
}

double CEvaluate::GraphRelative(double percentage, int code) {
    try {
        const char graph = code == op::TYRelative || code == op::TXRelative ? 'T' : 'D';
        const bool yAxis = code == op::TYRelative || code == op::DYRelative;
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
std::function<void(FormulaSources&)>& DefaultSources() {
    static std::function<void(FormulaSources&)> fill;
    return fill;
}
// Providers by name, applied after the unnamed one in name order.
std::map<std::string, std::function<void(FormulaSources&)>, std::less<>>& NamedSources() {
    static std::map<std::string, std::function<void(FormulaSources&)>, std::less<>> fills;
    return fills;
}
}  // namespace

void SetDefaultFormulaSources(std::function<void(FormulaSources&)> fill) { DefaultSources() = std::move(fill); }

void SetDefaultFormulaSources(std::string_view provider, std::function<void(FormulaSources&)> fill) {
    auto& fills = NamedSources();
    const auto it = fills.find(provider);
    if (it != fills.end()) {
        it->second = std::move(fill);
    } else {
        fills.emplace(std::string(provider), std::move(fill));
    }
}

CEvaluate& VQ() {
    return Program().Object<CEvaluate>([] {
        auto vq = std::make_unique<CEvaluate>();
        if (DefaultSources() || !NamedSources().empty()) {
            FormulaSources sources;
            if (DefaultSources()) DefaultSources()(sources);
            for (const auto& [name, fill] : NamedSources()) {
                if (fill) fill(sources);
            }
            vq->SetSources(sources);
        }
        return vq;
    });
}

}  // namespace terva
