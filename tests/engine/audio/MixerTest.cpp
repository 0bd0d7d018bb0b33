/*
 * Exercises a mixer alone, with no world or sources: groups are made and found by slash-separated
 * path, and exposed parameters are set, read and cleared by exact name. Failed calls report
 * through their return value.
 */
#include <gtest/gtest.h>

#include "engine/audio/AudioMixer.h"
#include "engine/core/Log.h"

using namespace engine;

TEST(MixerTest, GroupsByPath) {
    AudioMixer mixer("Main");
    AudioMixerGroup* inside = mixer.AddGroup("Master/Inside");
    ASSERT_NE(inside, nullptr);
    // Master was not added by name, yet it must exist as the parent of Inside.
    AudioMixerGroup* master = mixer.FindGroup("Master");
    ASSERT_NE(master, nullptr);
    EXPECT_EQ(inside->parent(), master);
    EXPECT_EQ(inside->name(), "Inside");
    EXPECT_EQ(inside->audioMixer(), &mixer);
    EXPECT_EQ(mixer.AddGroup("Master/Inside"), inside);  // no duplicate
    // FindGroup needs the full path, while FindMatchingGroups accepts any whole part of it:
    // "Master" finds Master and Master/Inside, "Mast" finds nothing.
    EXPECT_EQ(mixer.FindGroup("Inside"), nullptr);
    EXPECT_EQ(mixer.FindMatchingGroups("Master").size(), 2u);
    EXPECT_EQ(mixer.FindMatchingGroups("Inside"), (std::vector<AudioMixerGroup*>{inside}));
    EXPECT_TRUE(mixer.FindMatchingGroups("Mast").empty());
    LogCapture log;
    EXPECT_EQ(mixer.AddGroup("Master/"), nullptr);
}

TEST(MixerTest, ExposedParameterRoundTrip) {
    AudioMixer mixer;
    mixer.ExposeParameter("LowPassFreq", 22000);
    float value = -1;
    ASSERT_TRUE(mixer.GetFloat("LowPassFreq", value));
    EXPECT_FLOAT_EQ(value, 22000);
    EXPECT_TRUE(mixer.SetFloat("LowPassFreq", 850.5f));
    ASSERT_TRUE(mixer.GetFloat("LowPassFreq", value));
    EXPECT_FLOAT_EQ(value, 850.5f);
    // Clearing does not remove the parameter; it brings back the value it was exposed with.
    EXPECT_TRUE(mixer.ClearFloat("LowPassFreq"));
    mixer.GetFloat("LowPassFreq", value);
    EXPECT_FLOAT_EQ(value, 22000);

    LogCapture log;
    value = 7;
    EXPECT_FALSE(mixer.SetFloat("lowpassfreq", 1));  // names are exact
    EXPECT_FALSE(mixer.GetFloat("Unknown", value));
    EXPECT_FLOAT_EQ(value, 7);  // untouched
    EXPECT_FALSE(mixer.ClearFloat("Unknown"));
}
