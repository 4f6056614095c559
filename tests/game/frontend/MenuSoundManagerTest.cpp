/*
 * Runs the component in scenes that differ only by name and compares three places where a volume
 * can live: the component's own fields, the stored preferences and the audio sources. Moving the
 * music slider updates all three at once, while the effects slider leaves its source alone until
 * the next click. The stored pair is also written to the log at the start and on destruction,
 * music first and effects second.
 */
#include <nlohmann/json.hpp>
#include <string>

#include "game/GameFixture.h"
#include "game/frontend/SoundManager.h"

namespace sr::test {
namespace {

using game::SoundManager;
using nlohmann::json;

// The small menu-audio component on its own, in a scene of a chosen name.
class MenuSoundManagerTest : public GameTest {
protected:
    void build(const std::string& sceneName) {
        // Every source starts at volume 1, a value no test sets, so a reading of 1 later means
        // that the source was not touched.
        auto source = [](const char* name, const char* sound) {
            return json{{"name", name},
                        {"components", {{{"type", "AudioSource"}, {"clip", {{"sound", sound}}}, {"volume", 1}}}}};
        };
        auto ref = [](const char* name) {
            return json{{"ref", std::string("Audio/") + name}, {"component", "AudioSource"}};
        };
        const json objects = {
            {{"name", "Audio"},
             {"components",
              {{{"type", "SoundManager"},
                {"MainMenuMusic", ref("Menu")},
                {"GamePlayMusic", ref("Game")},
                {"ButtonClickSound", ref("Click")}}}},
             {"children", {source("Menu", "AudioMusic"), source("Game", "AudioMusic"), source("Click", "AudioCue")}}},
        };
        load(json{{"objects", objects}}.dump(), sceneName);
        // One frame lets the component start and take up its volumes before a test calls it.
        stepFrames(1);
    }
    SoundManager& sound() { return component<SoundManager>("Audio"); }
    float volume(const char* name) { return component<AudioSource>(std::string("Audio/") + name).volume; }
};

struct SceneCase {
    const char* scene;
    bool gameplayMusic;  // which music the slider turns
};

constexpr SceneCase kScenes[] = {
    {"gamePlay", true},
    // Only the real gameplay scene's name counts, letter case included.
    {"GamePlay", false},
    {"MainMenu", false},
    {"MenuAlt", false},
};

TEST_F(MenuSoundManagerTest, MusicSliderTurnsTheMusicOfTheSceneItIsMovedIn) {
    for (const SceneCase& c : kScenes) {
        build(c.scene);
        // Moves the slider once; the source belonging to the other kind of scene must keep its
        // initial 1.
        sound().musicValueChanged(0.3f);
        EXPECT_FLOAT_EQ(sound().musicValue, 0.3f) << c.scene;
        EXPECT_FLOAT_EQ(engine.prefs().getFloat("MusicValue", -1), 0.3f) << c.scene;
        EXPECT_FLOAT_EQ(volume("Game"), c.gameplayMusic ? 0.3f : 1.0f) << c.scene;
        EXPECT_FLOAT_EQ(volume("Menu"), c.gameplayMusic ? 1.0f : 0.3f) << c.scene;
        // Removes the stored 0.3 so that the next scene name starts without a saved music volume.
        engine.prefs().deleteKey("MusicValue");
    }
}

TEST_F(MenuSoundManagerTest, StartsFromTheStoredVolumesOrTheDefaults) {
    build("MainMenu");
    // With neither key stored, music falls back to 0.4 and effects to 0.8.
    EXPECT_FLOAT_EQ(sound().musicValue, 0.4f);
    EXPECT_FLOAT_EQ(sound().soundValue, 0.8f);
    EXPECT_TRUE(engine.log().contains("0.4 0.8"));

    engine.prefs().setFloat("MusicValue", 0.1f);
    engine.prefs().setFloat("FXValue", 0.6f);
    // A second load is needed because the stored volumes are taken up at start.
    build("MainMenu");
    EXPECT_FLOAT_EQ(sound().musicValue, 0.1f);
    EXPECT_FLOAT_EQ(sound().soundValue, 0.6f);
    EXPECT_TRUE(engine.log().contains("0.1 0.6"));
}

TEST_F(MenuSoundManagerTest, EffectsVolumeIsStoredAndUsedByTheNextClick) {
    build("MainMenu");
    sound().soundValueChanged(0.25f);
    EXPECT_FLOAT_EQ(engine.prefs().getFloat("FXValue", -1), 0.25f);
    // Nothing sounding changes: the click takes the volume when it plays.
    EXPECT_FLOAT_EQ(volume("Click"), 1.0f);
    sound().PlayButtonClickSound();
    EXPECT_FLOAT_EQ(volume("Click"), 0.25f);
    EXPECT_TRUE(component<AudioSource>("Audio/Click").isPlaying());

    sound().musicValueChanged(0.7f);
    sound().PlayMainMenuMusic();
    EXPECT_FLOAT_EQ(volume("Menu"), 0.7f);
    EXPECT_TRUE(component<AudioSource>("Audio/Menu").isPlaying());
    // The game source is set up just like the menu one and stays silent, so the menu music plays
    // because of the call and not by itself.
    EXPECT_FALSE(component<AudioSource>("Audio/Game").isPlaying());
}

TEST_F(MenuSoundManagerTest, WritesTheStoredVolumesWhenDestroyed) {
    build("MainMenu");
    // Written straight to the preferences, past the component, whose fields still hold the values
    // from its start. Finding 0.2 and 0.9 in the log afterwards shows that the stored values are
    // read at destruction.
    engine.prefs().setFloat("MusicValue", 0.2f);
    engine.prefs().setFloat("FXValue", 0.9f);
    // Makes sure that the pair is not in the log yet, so the later match can come only from the
    // destruction.
    EXPECT_FALSE(engine.log().contains("0.2 0.9"));
    engine.scene().destroy(&object("Audio"));
    // The check waits one frame after the destroy request, so that the object's removal has been
    // carried out.
    stepFrames(1);
    EXPECT_TRUE(engine.log().contains("0.2 0.9"));
}

}  // namespace
}  // namespace sr::test
