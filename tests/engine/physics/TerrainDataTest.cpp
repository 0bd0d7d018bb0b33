// Height files: a JSON header and its raw 16-bit samples load as one resource; a bad file is one clear
// error and no ground.
#include <string>
#include <vector>

#include "engine/core/Log.h"
#include "engine/core/World.h"
#include "engine/data/Resources.h"
#include "engine/physics/TerrainData.h"
#include "tests/engine/TempContentRoot.h"

using namespace engine;

namespace {

// The base fixture is given a Terrains folder in a temporary content root, so Write and
// Resources::Load use the same relative paths. The World lives as long as one test.
class TerrainDataTest : public TempContentRoot {
protected:
    TerrainDataTest() : TempContentRoot({"Terrains"}) {}
    World world;
};

TEST_F(TerrainDataTest, HeaderAndSamplesLoadAsOneGridWithinHalfAStep) {
    std::vector<float> heights;
    // Row by row, with the column running fastest, so the sample for (c, r) sits at r * 4 + c. The
    // highest is -60 + 370.368 + 800 = 1110.368, inside the header's range, so nothing is clamped
    // here.
    for (int r = 0; r < 3; ++r)
        for (int c = 0; c < 4; ++c) heights.push_back(-60.0f + 123.456f * c + 400.0f * r);
    Write("Terrains/Hill.r16", TerrainData::EncodeRaw16(heights, -60, 1500));
    Write("Terrains/Hill.json", R"({"kind": "TerrainData", "heights": "Hill.r16", "columns": 4, "rows": 3,
                                    "cellSize": [20, 40], "minHeight": -60, "maxHeight": 1500})");
    LogCapture log;
    auto* data = Resources::Load<TerrainData>("Terrains/Hill");
    ASSERT_NE(data, nullptr);
    EXPECT_EQ(log.Count(LogLevel::Error), 0);
    const HeightField& f = *data->heightField();
    ASSERT_TRUE(f.Valid());
    EXPECT_EQ(data->name(), "Hill");
    EXPECT_EQ(f.columns(), 4);
    EXPECT_EQ(f.rows(), 3);
    // Extents count the gaps between samples, not the samples: (4 - 1) * 20 = 60 and (3 - 1) * 40
    // = 80.
    EXPECT_FLOAT_EQ(f.Width(), 60.0f);
    EXPECT_FLOAT_EQ(f.Length(), 80.0f);
    // Sixteen bits split the 1560 m range into 65535 steps of about 0.0238 m, so rounding to the
    // nearest loses at most 0.0119 m. The extra 1% below leaves room for float error.
    const float halfStep = 1560.0f / 65535 / 2;
    for (int r = 0; r < 3; ++r)
        for (int c = 0; c < 4; ++c) EXPECT_NEAR(f.At(c, r), heights[r * 4 + c], halfStep * 1.01f);
    EXPECT_NEAR(f.minHeight(), -60, halfStep);
    EXPECT_EQ(Resources::Load<TerrainData>("Terrains/Hill"), data) << "cached";
}

TEST_F(TerrainDataTest, EncodingClampsHeightsOutsideTheRangeToItsEnds) {
    std::vector<float> out;
    std::string bytes = TerrainData::EncodeRaw16({-100, 0, 50, 900}, 0, 100);
    ASSERT_TRUE(TerrainData::DecodeRaw16(bytes, 4, 0, 100, out));
    // 50 maps to 32767.5 and is expected to round up to 32768, which decodes to about 50.00076.
    // The 1e-5 tolerance is fine enough to tell that from rounding down.
    const float expected[] = {0, 0, 50.0f + 100.0f / 65535 * 0.5f, 100};  // 50 lies half a step off
    for (int i = 0; i < 4; ++i) EXPECT_NEAR(out[i], expected[i], 1e-5f) << i;
    EXPECT_FALSE(TerrainData::DecodeRaw16(bytes, 5, 0, 100, out)) << "two bytes short";
}

TEST_F(TerrainDataTest, ABadFileIsOneErrorNamingItAndNoGround) {
    Write("Terrains/Four.r16", TerrainData::EncodeRaw16(std::vector<float>(4, 1.0f), 0, 10));
    // This file exists and has the right size for a 2 by 2 grid, so only its place outside the
    // folder can make that case fail.
    Write("Outside.r16", TerrainData::EncodeRaw16(std::vector<float>(4, 1.0f), 0, 10));
    const std::string good = R"("kind": "TerrainData", "cellSize": 10, "minHeight": 0, "maxHeight": 10)";
    struct Case {
        const char* name;
        std::string fields;
        // A piece of the expected message, which ties the error to the intended check. Three by
        // two samples need 12 bytes, for example, while Four.r16 holds 8.
        const char* says;
    } cases[] = {
        {"too few samples", R"("heights": "Four.r16", "columns": 3, "rows": 2)", "not the 12"},
        {"a path out of the folder", R"("heights": "../Outside.r16", "columns": 2, "rows": 2)", "beside"},
        {"a missing file", R"("heights": "None.r16", "columns": 2, "rows": 2)", "cannot read"},
        {"one column", R"("heights": "Four.r16", "columns": 1, "rows": 4)", "columns"},
        {"no cell size", R"("heights": "Four.r16", "columns": 2, "rows": 2, "cellSize": 0)", "cellSize"},
        {"an upside-down range", R"("heights": "Four.r16", "columns": 2, "rows": 2, "maxHeight": -1)",
         "minHeight"},
    };
    int n = 0;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // A fresh name for each case keeps the resource cache from answering with an earlier
        // result.
        std::string name = "Bad" + std::to_string(n++);
        // Later keys win in the JSON reader, so a case may override one of the good fields.
        Write("Terrains/" + name + ".json", "{" + good + ", " + c.fields + "}");
        // Made anew for each case, after the file is written, so the count of one covers this load
        // alone.
        LogCapture log;
        EXPECT_EQ(Resources::Load<TerrainData>("Terrains/" + name), nullptr);
        ASSERT_EQ(log.Count(LogLevel::Error), 1);
        EXPECT_NE(log.entries().back().text.find(name + ".json"), std::string::npos)
            << log.entries().back().text;
        EXPECT_NE(log.entries().back().text.find(c.says), std::string::npos) << log.entries().back().text;
    }
}

}  // namespace
