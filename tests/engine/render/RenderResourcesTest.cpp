// Materials and textures authored as small JSON files load by resource path with the properties they name.
#include "engine/core/Log.h"
#include "engine/core/World.h"
#include "engine/data/Resources.h"
#include "engine/render/Material.h"
#include "engine/render/Mesh.h"
#include "engine/render/Texture.h"
#include "tests/engine/TempContentRoot.h"

using namespace engine;

namespace {

class RenderResourcesTest : public TempContentRoot {
protected:
    RenderResourcesTest() : TempContentRoot({"Materials", "DomeTextures", "Meshes"}) {}
    // As a member it is built after the TempContentRoot base and destroyed before it.
    World world;
};

TEST_F(RenderResourcesTest, AMaterialCarriesItsShaderColoursNumbersVectorsAndTextures) {
    Write("DomeTextures/Day.json", R"({"kind": "Texture2D", "width": 1024, "height": 512})");
    Write("Materials/Water.json", R"({"kind": "Material", "shader": "Water",
        "colors": {"_Color": "#FF8000", "_ShadowColor": [0.1, 0.2, 0.3]},
        "floats": {"_WaveScale": 0.02}, "vectors": {"WaveSpeed": [1, 0.5, -1, -0.5], "Two": [3, 4]},
        "textures": {"_ReflectiveTex": "DomeTextures/Day"}})");
    // One capture spans every load below it, so the counts in these tests are running totals.
    LogCapture log;
    auto* m = Resources::Load<Material>("Materials/Water");
    ASSERT_NE(m, nullptr);
    EXPECT_EQ(log.Count(LogLevel::Error), 0);
    EXPECT_EQ(m->name(), "Water");
    EXPECT_EQ(m->shaderName, "Water");
    // The hex pairs FF, 80 and 00 are 255, 128 and 0, each divided by 255; with no alpha pair,
    // alpha is 1.
    EXPECT_EQ(m->GetColor("_Color"), Color(1, 128 / 255.0f, 0, 1));
    EXPECT_EQ(m->GetColor("_ShadowColor"), Color(0.1f, 0.2f, 0.3f, 1)) << "alpha 1 when left out";
    EXPECT_FLOAT_EQ(m->GetFloat("_WaveScale"), 0.02f);
    EXPECT_EQ(m->GetVector("WaveSpeed"), Vector4(1, 0.5f, -1, -0.5f));
    // Two numbers fill x and y, and the missing z and w read 0.
    EXPECT_EQ(m->GetVector("Two"), Vector4(3, 4, 0, 0));
    Texture* tex = m->GetTexture("_ReflectiveTex");
    ASSERT_NE(tex, nullptr);
    // The same pointer, not an equal copy: the material and a direct load share one texture.
    EXPECT_EQ(tex, Resources::Load<Texture>("DomeTextures/Day"));
    EXPECT_EQ(tex->name(), "Day");
    EXPECT_EQ(tex->width(), 1024);
    EXPECT_EQ(tex->height(), 512);
}

TEST_F(RenderResourcesTest, BadValuesAreNamedAndLeftOutAndABadTextureIsNone) {
    Write("Materials/Odd.json", R"({"kind": "Material",
        "colors": {"_Color": "blue", "_Ok": [1, 1, 1]}, "floats": {"_F": "x"},
        "textures": {"_MainTex": "DomeTextures/Missing"}})");
    // The material above doesn't name this texture, so its zero width is reported only when the
    // test loads it itself.
    Write("DomeTextures/Flat.json", R"({"kind": "Texture2D", "width": 0, "height": 4})");
    LogCapture log;
    auto* m = Resources::Load<Material>("Materials/Odd");
    ASSERT_NE(m, nullptr);
    // One error for each bad entry: the colour "blue", the float "x" and the texture path with no
    // file. The material still loads, keeping the good _Ok colour.
    EXPECT_EQ(log.Count(LogLevel::Error), 3);
    EXPECT_FALSE(m->HasProperty("_Color"));
    EXPECT_TRUE(m->HasProperty("_Ok"));
    EXPECT_FALSE(m->HasProperty("_MainTex"));
    EXPECT_EQ(Resources::Load<Texture>("DomeTextures/Flat"), nullptr);
    // The three errors from the material plus one for the zero-width texture.
    EXPECT_EQ(log.Count(LogLevel::Error), 4);
}

TEST_F(RenderResourcesTest, AMeshIsAPrimitiveStretchedToItsSizeAndWithoutAShapeIsNone) {
    Write("Meshes/Slab.json", R"({"kind": "Mesh", "primitive": "Cube", "size": [20, 10, 2]})");
    Write("Meshes/Ball.json", R"({"kind": "Mesh", "primitive": "Sphere"})");
    Write("Meshes/Blob.json", R"({"kind": "Mesh", "primitive": "Blob"})");
    LogCapture log;
    auto* slab = Resources::Load<Mesh>("Meshes/Slab");
    ASSERT_NE(slab, nullptr);
    EXPECT_EQ(slab->name(), "Slab");
    // The cube is 1 on each side, so the size is also the scale: 1 by 1 by 1 becomes 20 by 10 by
    // 2. The length of the difference checks the three axes at once.
    EXPECT_NEAR((slab->bounds().size() - Vector3(20, 10, 2)).magnitude(), 0, 1e-4);
    // Stretching moves vertices without adding or dropping any.
    EXPECT_EQ(slab->vertexCount(), Mesh::Primitive("Cube")->vertexCount());
    // The shared primitive is not stretched with it.
    EXPECT_NEAR((Mesh::Primitive("Cube")->bounds().size() - Vector3(1, 1, 1)).magnitude(), 0, 1e-4);
    auto* ball = Resources::Load<Mesh>("Meshes/Ball");
    ASSERT_NE(ball, nullptr);
    // With no size given, the sphere keeps its own width of 1.
    EXPECT_NEAR(ball->bounds().size().x, 1, 1e-3);
    EXPECT_EQ(log.Count(LogLevel::Error), 0);
    EXPECT_EQ(Resources::Load<Mesh>("Meshes/Blob"), nullptr);
    // The unknown shape gives null and the first error of this test, as the two good meshes logged
    // none.
    EXPECT_EQ(log.Count(LogLevel::Error), 1);
}

}  // namespace
