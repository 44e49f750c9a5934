#pragma once
// The responsiveness benchmark's outside tools: gst-launch-1.0 and ffmpeg timed on the same
// file as the window, and the large AVI file made with ffmpeg.
#include "bench/BenchTools.h" // Fail, Median

#include <QString>
#include <QStringList>
#include <QTemporaryDir>

#include <vector>

namespace reelvane::bench {

// Runs `program` to its end (two minutes at most); true when it exited with 0.
bool RunTool(const QString& program, const QStringList& arguments);

// The median wall time of a first frame of `path`, process start included, over `rounds`:
// gst-launch-1.0 prerolling it through decodebin, and ffmpeg decoding its first frame.
double GstLaunchFirstFrameMs(const QString& path, int rounds);
double FfmpegFirstFrameMs(const QString& path, int rounds);

// An AVI file of at least `megabytes` MiB in `dir`.
QString MakeLargeAvi(const QTemporaryDir& dir, qint64 megabytes);

} // namespace reelvane::bench
