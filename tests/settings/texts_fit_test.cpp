#include <gtest/gtest.h>

#include <algorithm>
#include <ostream>
#include <sstream>
#include <string>
#include <vector>

#include "controls/OnScreenStick.h"
#include "platform/ui/Image.h"
#include "platform/ui/RectTransform.h"
#include "platform/ui/Sprite.h"
#include "platform/ui/Text.h"
#include "platform/ui/TextPicture.h"
#include "profile/PrefKeys.h"
#include "support/GameFixture.h"

using namespace qd;
using qd::testing::GameFixture;
namespace K = qd::PrefKeys;

namespace {

struct Screen {
    SystemLanguage language;
    int width, height;
};

void PrintTo(const Screen& s, std::ostream* out) {
    *out << static_cast<int>(s.language) << " " << s.width << "x" << s.height;
}

// Ink width of one line of `text` as the game's font draws it at `pixels`.
float InkWidth(const std::string& text, float pixels, bool bold) {
    if (text.empty()) return 0.0f;
    const auto picture = TextPicture::Render(text, static_cast<int>(pixels + 0.5f), {1, 1, 1, 1}, bold);
    return picture ? static_cast<float>(picture->Width() - 2 * TextPicture::kPadding) : 0.0f;
}

// How many lines the label takes in a box `width` wide: its own lines, each wrapped at spaces
// as the drawing does; zero when a single word is wider than the box.
int LinesNeeded(const Text& label, float pixels, float width) {
    const bool bold = label.fontStyle == FontStyle::Bold;
    std::istringstream lines(label.GetText());
    std::string line;
    int count = 0;
    while (std::getline(lines, line)) {
        std::istringstream words(line);
        std::string word, current;
        int wrapped = 1;
        while (words >> word) {
            if (InkWidth(word, pixels, bold) > width + 1.0f) return 0;
            const std::string longer = current.empty() ? word : current + " " + word;
            if (InkWidth(longer, pixels, bold) > width + 1.0f) {
                ++wrapped;
                current = word;
            } else {
                current = longer;
            }
        }
        count += wrapped;
    }
    return std::max(count, 1);
}

// Every screen of the flying scene shown at once, in a language, on a landscape and a portrait
// screen: no caption, value or paragraph runs out of its box, and no box off the screen.
class TextsFit : public GameFixture, public ::testing::WithParamInterface<Screen> {};

}  // namespace

TEST_P(TextsFit, EveryTextOfEveryScreenFitsItsBox) {
    const Screen s = GetParam();
    app.GetDevice().SetLanguage(s.language);
    app.GetDevice().SetScreenSize(s.width, s.height);
    Start();
    Frames(1);
    prefs().SetInt(K::Control, 1);
    app.LoadScene("Field");
    Frames(2);
    courses().SelectTrack(0);
    for (const char* name : {"Settings Window", "Guide 0", "Pause Menu", "ChooseTracks", "RateObject", "SelectMode",
                             "Calibration Page", "ZeroTheTrottle", "Keyboard Hint", "Setup Wizard", "Keys Waiting",
                             "Settings Page Sound", "Frame Rate", "Settings Page Rates", "Settings Page Graphics"})
        scene().Find(name)->SetActive(true);
    Frames(2);  // the labels translate themselves as they are first shown
    int checked = 0;
    for (const Text* label : scene().Find("Canvas")->GetComponentsInChildren<Text>()) {
        if (label->GetText().find_first_not_of(' ') == std::string::npos) continue;
        const RectTransform* rt = label->GetGameObject().GetComponent<RectTransform>();
        const Vector2 box = rt->GetSize();
        const float pixels = static_cast<float>(label->fontSize) * rt->CanvasScale();
        const int lines = LinesNeeded(*label, pixels, box.x);
        ++checked;
        // And the box is on the screen.
        const Rect r = rt->GetScreenRect();
        EXPECT_TRUE(r.x >= -0.5f && r.y >= -0.5f && r.x + r.width <= static_cast<float>(s.width) + 0.5f &&
                    r.y + r.height <= static_cast<float>(s.height) + 0.5f)
            << label->GetGameObject().GetName() << " runs off the screen: " << r.x << ", " << r.y << " " << r.width
            << " x " << r.height;
        EXPECT_TRUE(lines > 0 && static_cast<float>(lines) * pixels <= box.y + 0.5f * pixels)
            << label->GetGameObject().GetName() << ": \"" << label->GetText() << "\" needs " << lines << " lines of "
            << pixels << " px in " << box.x << " x " << box.y;
    }
    EXPECT_GT(checked, 100);
    // The cards the texts sit on are on the screen too.
    for (const Image* card : scene().Find("Canvas")->GetComponentsInChildren<Image>()) {
        const Rect r = card->GetGameObject().GetComponent<RectTransform>()->GetScreenRect();
        EXPECT_TRUE(r.x >= -0.5f && r.y >= -0.5f && r.x + r.width <= static_cast<float>(s.width) + 0.5f &&
                    r.y + r.height <= static_cast<float>(s.height) + 0.5f)
            << card->GetGameObject().GetName() << " runs off the screen: " << r.x << ", " << r.y << " " << r.width
            << " x " << r.height;
    }

    // The sticks' captions ("Throttle / Yaw") shrink to their cards; they stay as large as the
    // other captions of the flying screen.
    for (OnScreenStick* stick : {game().LeftScreenJoystick.Get(), game().RightScreenJoystick.Get()}) {
        for (const OnScreenStick::Captions* mode :
             {&stick->modeSprite1, &stick->modeSprite2, &stick->modeSprite3, &stick->modeSprite4}) {
            const auto& picture = mode->at(static_cast<std::size_t>(stick->LangIndex));
            const Image& image = *stick->JText;
            const Vector2 box = image.GetGameObject().GetComponent<RectTransform>()->GetSize();
            const float scale = std::min(box.x / picture->rect.width, box.y / picture->rect.height);
            EXPECT_LE(picture->rect.width * scale, box.x + 0.5f) << picture->name;
            EXPECT_GE(picture->rect.height * scale, 22.0f) << picture->name;
        }
    }
}

std::string ScreenName(const ::testing::TestParamInfo<Screen>& p) {
    const SystemLanguage l = p.param.language;
    const std::string language = l == SystemLanguage::Russian      ? "Russian"
                                 : l == SystemLanguage::Indonesian ? "Indonesian"
                                 : l == SystemLanguage::Portuguese ? "Portuguese"
                                                                   : "English";
    return language + (p.param.width > p.param.height ? "Landscape" : "Portrait");
}

INSTANTIATE_TEST_SUITE_P(
    Settings, TextsFit,
    ::testing::Values(Screen{SystemLanguage::English, 1280, 720}, Screen{SystemLanguage::English, 720, 1280},
                      Screen{SystemLanguage::Russian, 1280, 720}, Screen{SystemLanguage::Russian, 720, 1280},
                      Screen{SystemLanguage::Indonesian, 1280, 720}, Screen{SystemLanguage::Indonesian, 720, 1280},
                      Screen{SystemLanguage::Portuguese, 1280, 720}, Screen{SystemLanguage::Portuguese, 720, 1280}),
    ScreenName);
