// workspace/method.h — which of the method's two forms a run takes.
//
// DNF: the difference table's columns are the one-terms and its rows the zero-terms; the result
// is a sum of products. CNF: the columns are the zero-terms and the rows the one-terms (the sheet
// is transposed); the result is a product of sums.
#pragma once

namespace velmor {

enum class Method { kDnf, kCnf };

}  // namespace velmor
