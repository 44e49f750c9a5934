#pragma once
// The chains of elements that take a decoded stream from decodebin to where it goes: the
// sound to the audio output (or to the counting sink of SoundCount.h), a stream nobody watches
// to a sink that only keeps it moving. A chain is made outside the pipeline, its output
// opened, so that the sound's can be made on the worker while the file prerolls, and the
// streaming thread that links the stream then only adds its elements and links their pads.
#include <gst/gst.h>

#include <cstdint>
#include <vector>

namespace reelvane::gst {

class StreamChain {
public:
    StreamChain() = default;
    // Takes `elements` (new ones), in the order the stream passes them; empty, and those made
    // released, when any of them is nullptr.
    explicit StreamChain(const std::vector<GstElement*>& elements);
    StreamChain(StreamChain&& other) noexcept;
    StreamChain& operator=(StreamChain&& other) noexcept;
    StreamChain(const StreamChain&) = delete;
    StreamChain& operator=(const StreamChain&) = delete;
    ~StreamChain(); // releases a chain that never joined a pipeline

    bool Empty() const { return elements_.empty(); }
    // The element the stream enters first; nullptr for an empty chain.
    GstElement* First() const { return elements_.empty() ? nullptr : elements_.front(); }
    // Adds the chain to `pipeline` as Join does, but leaves its first element unfed; the
    // chain is empty afterwards. Its elements, a reference each (none for an empty chain).
    std::vector<GstElement*> JoinUnfed(GstElement* pipeline);
    // Adds the chain to `pipeline`, links each element to the next, brings them sinks first to
    // the pipeline's state, and links `pad` to the first; the chain is empty afterwards. False
    // for an empty chain.
    bool Join(GstElement* pipeline, GstPad* pad);

private:
    void Release();
    std::vector<GstElement*> elements_; // a reference of our own each
};

// The chain of one sound stream: a decoder made by `decoder` for sound that decodebin hands
// over coded (FactoryChoices.h; nullptr for decoded sound), conversion to a format and rate
// the audio output takes, `volume` (a new element) setting its level, and the output, opened
// (ready) once the pipelines closed before `teardownMark` have let go of theirs. Under the
// test seam of SoundCount.h, the counting sink takes the output's place. Empty when an element
// cannot be made (nullptr `volume` among them). On any thread.
StreamChain SoundChain(GstElementFactory* decoder, GstElement* volume, std::uint64_t teardownMark);

// Hands `element` (paused) the sticky events of `pad` (the stream's start and caps), as
// decodebin tries a decoder before it keeps it: false when it refuses them (a decoder that
// cannot read the stream). Then, when it takes them, links `pad` to it.
bool FeedWhenItTakes(GstPad* pad, GstElement* element);

// Takes `elements` (a chain JoinUnfed added) out of `pipeline` again, stopped.
void Withdraw(GstElement* pipeline, const std::vector<GstElement*>& elements);

// Counts the decoded sound buffers `pad` passes on in the test seam's count (SoundCount.h),
// whichever chain takes them. On the streaming thread that links the sound.
void CountSoundPassing(GstPad* pad);

// A stream nobody watches (a second picture, a still, subtitles, a time code) is taken as it
// comes: waiting on the clock for it would hold back the end of the play.
StreamChain IgnoringChain();

} // namespace reelvane::gst
