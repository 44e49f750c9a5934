#pragma once
// What a screen reader learns of a TSlider: a slider whose value is its Value between Minimum
// and Maximum, read out in the words the slider's owner gives (a video's position and length).
class QAccessibleInterface;
class QObject;
class QString;

namespace reelvane {

// The accessibility factory for TSlider; Qt asks it for every object it describes. Installed
// once, by the first slider made.
QAccessibleInterface* SliderAccessibleFactory(const QString& className, QObject* object);

} // namespace reelvane
