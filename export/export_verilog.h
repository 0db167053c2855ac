// export/export_verilog.h — the shown system as a Verilog-2001 module, one continuous assignment
// per function:
//   module velmor_system(input wire x2, input wire x1, output wire f1);
//     assign f1 = (x2 & ~x1) | (~x2 & x1);
//   endmodule
// Ports in the truth table's order: the variables x<n> first, then f1 … f<m>. DNF terms are
// ANDs ORed together, CNF sums ORs ANDed together; constants are 1'b0 and 1'b1.
// Names become identifiers: every character outside [A-Za-z0-9_] becomes '_' (one per byte), a
// name that is empty or starts with a digit gets a leading '_', a keyword a trailing '_', and a
// name already taken "_2", "_3", …. A name changed so is listed in a comment above the module
// with what the table called it.
#pragma once

#include <ostream>
#include <string>
#include <vector>

#include "report/shown_system.h"

namespace velmor::engine {

// The port names, variables first, as the module declares them.
[[nodiscard]] std::vector<std::string> VerilogPortNames(const SystemNames& names);

void WriteVerilog(std::ostream& out, const ShownSystem& s, const SystemNames& names);

}  // namespace velmor::engine
