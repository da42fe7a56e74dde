#pragma once

namespace qd {

class AcroRatesPage;
class GameObject;
class UiBuilder;

// Fills `page`, an object the size of the settings window's pages, with the acro drone's rates:
// per axis its centre sensitivity, maximum rate and expo, the presets, and the three curves.
AcroRatesPage& BuildRatesPage(UiBuilder& ui, GameObject& page);

}  // namespace qd
