#pragma once
// The exact seeks of playcost_bench: call to picture painted, on bare pipelines of every
// decoder thread choice and on the device, in turn in one process.
#include <QString>
#include <QWidget>

namespace reelvane::bench {

// The decoder threads of the bare pipelines measured: N, or -1 for the decoder's own choice.
inline constexpr int kThreadChoices[] = {1, 2, 4, 6, 8, -1};

// Seeks on every pipeline in turn; prints one median per line in the order of
// kThreadChoices, then the device's.
int Seeks(QWidget& display, const QString& path);

} // namespace reelvane::bench
