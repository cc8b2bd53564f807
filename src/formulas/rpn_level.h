#pragma once
// One compile and evaluation level of the formula parser: the expression and
// the scanner's place in it, the compiler's operator and argument-count
// stacks, the compiled items, and the value stack they run on. All of it has
// fixed sizes, so running compiled code never allocates.
#include <array>
#include <cstdint>
#include <string>
#include <string_view>

namespace terva {

// As wide as the index beside it: a reference copies as whole words.
enum class VarKind : std::int32_t { None = 0, Dictionary = 1, Readings = 2, Site = 3, Export = 4, SitesGrid = 5 };

// A resolved name: its source, the position in it (dictionary entry, field
// ordinal or readings row) and, for readings, the reading column it names.
struct VarRef {
    static constexpr int kNoColumn = -99;

    VarKind kind = VarKind::None;
    int index = 0;
    int column = kNoColumn;

    bool Found() const { return kind != VarKind::None; }
    bool HasColumn() const { return column != kNoColumn; }
    friend bool operator==(const VarRef&, const VarRef&) = default;
};

struct CompiledItem {
    std::int16_t opcode = 0;
    std::int16_t runCode = 0;  // what a run does: the opcode, or an operand fused with the operator after it
    double number = 0;         // constants
    VarRef ref;                // variable references
    std::int32_t index = 0;    // season file, lookup table or rate set
};

// A value on the run-time stack: a number, marked when it is a truth value.
struct StackValue {
    double number = 0;
    bool truth = false;
};

class CRPNS {
public:
    // Slots 0 and 1 lie under every value pushed; they keep the value they
    // get here, so a run never has to fill the stack again.
    CRPNS() {
        stack.fill(StackValue{-1, false});
        compiled[1].runCode = kEndOfRun;
    }

    static constexpr int kMaxItems = 200;
    static constexpr int kMaxOperators = 30;
    static constexpr int kStackSlots = 31;  // slots 0..30
    static constexpr char kEndMarker = '\0';
    // The run code of the item after the last one: the run ends there
    // without counting items. It follows the opcodes and the fused codes.
    static constexpr std::int16_t kEndOfRun = 88;

    // Starts a compile of a formula (the end marker is appended).
    void Reset(std::string_view formula, bool logicalFlag);

    // The formula as written, without the end marker.
    std::string_view Formula() const { return std::string_view(expression).substr(0, expression.size() - 1); }

    // Scanner, positions from 1.
    char At(int i) const {
        return i >= 1 && static_cast<std::size_t>(i) <= expression.size() ? expression[static_cast<std::size_t>(i) - 1]
                                                                          : kEndMarker;
    }
    bool AtEnd(int i) const { return static_cast<std::size_t>(i) >= expression.size(); }
    void SkipBlanks();
    // Reads a name starting at index; the blanks after it are skipped.
    std::string_view GetName();

    // Run-time stack.
    void InitialiseStack() {
        stackPointer = 1;
        top = StackValue{-2, false};
    }
    // Subscript error when full.
    void Push(StackValue v) {
        if (stackPointer + 1 >= kStackSlots) [[unlikely]]
            SubscriptError();
        ++stackPointer;
        stack[static_cast<std::size_t>(stackPointer)] = top;
        top = v;
    }
    StackValue Next() const { return stackPointer > 0 ? stack[static_cast<std::size_t>(stackPointer)] : StackValue{}; }
    // Subscript error outside 0..30.
    StackValue Slot(int i) const {
        if (i < 0 || i >= kStackSlots) [[unlikely]]
            SubscriptError();
        return stack[static_cast<std::size_t>(i)];
    }
    void Drop(int n) { stackPointer -= n; }

    std::string expression;
    int compiledCount = 0;
    int errorPosition = 0;
    int operatorSP = 0;
    int argumentSP = 0;
    bool waitForOperator = false;
    bool logical = false;
    int sp = 0;  // compile-time depth of the value stack
    int index = 1;
    // The dictionary entry the formula assigns (name = ... at its start); 0 for none.
    int assignTarget = 0;

    std::array<CompiledItem, kMaxItems + 2> compiled{};  // item 0 unused, and the end
    std::array<std::int16_t, kMaxOperators + 1> operatorStack{};
    std::array<std::int16_t, kMaxOperators + 1> numArgumentsStack{};

    StackValue top;
    int stackPointer = 1;
    std::array<StackValue, kStackSlots> stack{};

private:
    [[noreturn]] static void SubscriptError();
};

}  // namespace terva
