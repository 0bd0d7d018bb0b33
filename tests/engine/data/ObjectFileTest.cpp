/*
 * Feeds inline JSON and fixture files to ObjectFile and the resource cache, then checks the
 * objects, references, lifecycle events and logged errors that come out. Many tests go through
 * LoadScene, which builds, resolves and activates in that order; tests about a single phase or
 * about nesting drive ObjectFile themselves. Probe is the component being loaded: its lifecycle
 * calls land in one shared event list, which SetUp empties. A LogCapture has to exist before
 * loading starts, or the errors it should count are missed.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/core/Layers.h"
#include "engine/core/Log.h"
#include "engine/data/ObjectFile.h"
#include "engine/data/Resources.h"
#include "tests/engine/data/Probe.h"

using namespace engine;
using datatest::Probe;

namespace {

// Gives each test its own World, with the content root pointed at the fixtures folder, so a name
// such as Templates/Plane means a file in there.
class ObjectFileTest : public ::testing::Test {
protected:
    // The event list is a static shared by the whole process, and several tests compare it as a
    // whole, so calls left by an earlier test have to go first.
    void SetUp() override { datatest::Events().clear(); }

    // Build makes the objects, Resolve fills in the references between them and Activate wakes
    // them. Resolve has to come before Activate because Probe's Awake looks at Other. The
    // ObjectFile dies on return while the objects live on in world, so the returned roots can be
    // used for the rest of the test. The 7 comes back as scene() on the loaded objects.
    std::vector<GameObject*> LoadScene(const std::string& text, int* errors = nullptr) {
        ObjectFile file(world, "T.json", text, ObjectFile::Mode::Scene, 7);
        file.Build();
        file.Resolve();
        file.Activate();
        if (errors) *errors = file.errorCount();
        return file.roots();
    }

    // Declared before world on purpose: members are built in order and destroyed in reverse, so
    // the content root is switched before the world exists and put back only after it is gone.
    datatest::ContentRootScope root{datatest::FixturesDir()};
    World world;
};

// One Probe is given a value for its plain, record, list, enum and colour fields; the reference
// fields have tests of their own. Values left out of a record must keep the defaults from Probe.h.
TEST_F(ObjectFileTest, ReadsEveryFieldKindNestedRecordsListsEnumsAndColours) {
    LogCapture log;
    auto roots = LoadScene(R"({"objects": [{
        "name": "Root", "tag": "Player", "layer": 4, "active": true,
        "transform": {"position": [1, 2, 3], "rotation": [0, 90, 0], "scale": {"y": 3}},
        "components": [{"type": "Probe", "fields": {
            // comments are allowed
            "Flag": true, "Count": -12, "Speed": 3.5, "Big": 1e10, "Label": "root",
            "V2": [1, 2], "V3": {"x": 4, "z": 6}, "V4": [1, 2, 3, 4], "Q": [0, 0, 90],
            "C": "#FF800080", "C32": [10, 20, 30], "R": {"x": 1, "y": 2, "width": 3, "height": 4},
            "B": {"center": [1, 1, 1], "size": [2, 4, 6]},
            "M": "Fast", "M2": 250, "P": 1,
            "G": {"Main": {"Name": "nose", "Radius": 0.5}, "Extra": [{"Name": "l"}, {"Name": "r", "Offset": [1, 0, 0]}]},
            "Wheels": [{"Radius": 1}, {"Radius": 2}, {}],
            "Numbers": [3, 1, 4],
            "Shape": [0, 0.5, 1]
        }}]
    }]})");
    ASSERT_EQ(log.Count(LogLevel::Error), 0) << (log.entries().empty() ? "" : log.entries()[0].text);
    ASSERT_EQ(roots.size(), 1u);
    GameObject* go = roots[0];
    EXPECT_EQ(go->tag(), "Player");
    EXPECT_EQ(go->layer(), 4);
    EXPECT_EQ(go->scene(), 7);
    EXPECT_TRUE(go->activeInHierarchy());
    EXPECT_EQ(go->transform()->localPosition(), Vector3(1, 2, 3));
    // A turn of 90 degrees about y takes forward onto right. The distance is compared with a
    // tolerance because the rotation is computed in floats.
    EXPECT_NEAR((go->transform()->forward() - Vector3::right).magnitude(), 0, 1e-5f);
    // The scale is written as an object naming only y, so x and z stay at 1.
    EXPECT_EQ(go->transform()->localScale(), Vector3(1, 3, 1));

    Probe* p = go->GetComponent<Probe>();
    ASSERT_NE(p, nullptr);
    EXPECT_TRUE(p->Flag);
    EXPECT_EQ(p->Count, -12);
    EXPECT_FLOAT_EQ(p->Speed, 3.5f);
    EXPECT_DOUBLE_EQ(p->Big, 1e10);
    EXPECT_EQ(p->Label, "root");
    EXPECT_EQ(p->V2, Vector2(1, 2));
    EXPECT_EQ(p->V3, Vector3(4, 0, 6));  // y not named: keeps its default
    EXPECT_EQ(p->V4, Vector4(1, 2, 3, 4));
    // Three numbers for a quaternion are angles in degrees: 90 about z takes right onto up.
    EXPECT_NEAR((p->Q * Vector3::right - Vector3::up).magnitude(), 0, 1e-5f);
    // Eight hex digits are read as red, green, blue, alpha: FF gives 1, and 80 is 128, so green
    // and alpha are 128/255, about 0.502.
    EXPECT_NEAR(p->C.r, 1.0f, 1e-6f);
    EXPECT_NEAR(p->C.g, 128 / 255.0f, 1e-6f);
    EXPECT_NEAR(p->C.a, 128 / 255.0f, 1e-6f);
    EXPECT_EQ(p->C32.r, 10);
    EXPECT_EQ(p->C32.b, 30);
    // Only three numbers were given, so alpha becomes 255.
    EXPECT_EQ(p->C32.a, 255);
    EXPECT_EQ(p->R.width, 3);
    EXPECT_EQ(p->B.center, Vector3(1, 1, 1));
    // The file gives the full size while Bounds keeps half of it: [2, 4, 6] becomes extents of 1,
    // 2, 3.
    EXPECT_EQ(p->B.extents, Vector3(1, 2, 3));
    // An enum can be read by name if its names are registered, or by number. M2 takes 250 although
    // no enumerator has that value, and Plain, which has no names, is given as 1.
    EXPECT_EQ(p->M, datatest::Mode::Fast);
    EXPECT_EQ(static_cast<int>(p->M2), 250);
    EXPECT_EQ(p->P, datatest::Plain::B);
    EXPECT_EQ(p->G.Main.Name, "nose");
    EXPECT_FLOAT_EQ(p->G.Main.Radius, 0.5f);
    ASSERT_EQ(p->G.Extra.size(), 2u);
    EXPECT_EQ(p->G.Extra[1].Name, "r");
    EXPECT_EQ(p->G.Extra[1].Offset, Vector3(1, 0, 0));
    // The first entry of Extra names no radius and the third wheel is an empty object; both still
    // make an element, with the default 0.3.
    EXPECT_FLOAT_EQ(p->G.Extra[0].Radius, 0.3f);
    ASSERT_EQ(p->Wheels.size(), 3u);
    EXPECT_FLOAT_EQ(p->Wheels[1].Radius, 2.0f);
    EXPECT_FLOAT_EQ(p->Wheels[2].Radius, 0.3f);
    EXPECT_EQ(p->Numbers, (std::vector<int>{3, 1, 4}));
    EXPECT_EQ(p->Shape.keys, (std::vector<float>{0, 0.5f, 1}));
}

// First refers to Later/Deep, which comes after it in the file, and Deep refers back to First, so
// no single pass in file order could fill both. The references are written both as a bare path and
// as an object with path and component.
TEST_F(ObjectFileTest, ForwardReferencesResolveBeforeAwakeWhichSeesLoadedValues) {
    LogCapture log;
    auto roots = LoadScene(R"({"objects": [
        {"name": "First", "components": [{"type": "Probe", "fields": {
            "Label": "first", "Speed": 9, "Other": {"path": "Later/Deep", "component": "Probe"},
            "Target": "Later", "Pivot": "Later/Deep"}}]},
        {"name": "Later", "children": [
            {"name": "Deep", "components": [{"type": "Probe", "fields": {"Label": "deep", "Other": "First"}}]}]}
    ]})");
    ASSERT_EQ(log.Count(LogLevel::Error), 0) << (log.entries().empty() ? "" : log.entries()[0].text);
    Probe* first = roots[0]->GetComponent<Probe>();
    Probe* deep = roots[1]->transform()->Find("Deep")->gameObject()->GetComponent<Probe>();
    EXPECT_EQ(first->Other.get(), deep);
    // The same kind of path gives what the field's type asks for: the object itself for Target,
    // its transform for Pivot, its Probe for Other.
    EXPECT_EQ(first->Target.get(), roots[1]);
    EXPECT_EQ(first->Pivot.get(), deep->transform());
    EXPECT_EQ(deep->Other.get(), first);
    // These two start as -1 and false and are set in Awake, so they show that both the plain
    // values and the references were in place by then.
    EXPECT_FLOAT_EQ(first->speedAtAwake, 9.0f);
    EXPECT_TRUE(first->otherAtAwake);
    // Activation goes in file order, each tree parent first.
    EXPECT_EQ(datatest::Events(),
              (std::vector<std::string>{"first.Awake", "first.OnEnable", "deep.Awake", "deep.OnEnable"}));
}

// Drives the phases by hand to look at the state between them, which LoadScene hides.
TEST_F(ObjectFileTest, NothingWakesWhileBuildingAndInactiveObjectsStaySo) {
    ObjectFile file(world, "T.json", R"({"objects": [
        {"name": "On", "components": [{"type": "Probe", "fields": {"Label": "on"}}],
         "children": [{"name": "Off", "active": false, "components": [{"type": "Probe", "fields": {"Label": "off"}}]}]},
        {"name": "Hidden", "active": false, "components": [{"type": "Probe", "fields": {"Label": "hidden"}}]}
    ]})",
                    ObjectFile::Mode::Scene, 3);
    EXPECT_EQ(file.objectCount(), 3u);
    // The argument limits how many objects one call builds, and the result says whether all are
    // done. Of three objects, the first call makes two and returns false; the second has room for
    // the last one and returns true.
    EXPECT_FALSE(file.Build(2));
    EXPECT_TRUE(file.Build(5));
    file.Resolve();
    EXPECT_TRUE(datatest::Events().empty());
    EXPECT_EQ(world.Find("On"), nullptr);  // held back until activation
    file.Activate();
    // Only On wakes. Off is inactive below an active parent and Hidden is an inactive root, so
    // neither adds an event.
    EXPECT_EQ(datatest::Events(), (std::vector<std::string>{"on.Awake", "on.OnEnable"}));
    auto roots = file.roots();
    EXPECT_FALSE(roots[1]->activeSelf());
    EXPECT_FALSE(roots[0]->transform()->GetChild(0)->gameObject()->activeSelf());
}

// One mistake to be spliced into a scene as raw JSON text. A non-empty objectExtra must end with a
// comma, since "components" follows it directly, and fields must not be empty, since a comma and
// Count come after it. The message is matched as a part of the logged text, so it may stop short
// of the end.
struct ErrorCase {
    const char* name;
    const char* objectExtra;  // members added to the child object
    const char* fields;       // the child's Probe fields (Count is always set to 7 after them)
    const char* message;
};

// Joins the fixture, with its fresh world and LoadScene, to the table of cases, so that each case
// runs as a test of its own.
class LoadErrorTest : public ObjectFileTest, public ::testing::WithParamInterface<ErrorCase> {};

// Each mistake is one error naming the file, the object path and the field; the rest still loads.
TEST_P(LoadErrorTest, ReportsOneErrorWithFileObjectAndFieldAndGoesOn) {
    const ErrorCase& c = GetParam();
    // For UnknownField the child's fields become {"Sped": 1, "Count": 7}. The second root, Plain,
    // has no components, which gives the reference cases an object that exists but lacks a Probe.
    std::string text = std::string(R"({"objects": [{"name": "Root", "children": [{"name": "Child", )") +
                       c.objectExtra + R"("components": [{"type": "Probe", "fields": {)" + c.fields +
                       R"(, "Count": 7}}]}]}, {"name": "Plain"}]})";
    LogCapture log;
    int errors = 0;
    auto roots = LoadScene(text, &errors);
    // Exactly one, so a mistake must neither go unreported nor bring further errors after it.
    ASSERT_EQ(log.Count(LogLevel::Error), 1);
    EXPECT_EQ(errors, 1);
    EXPECT_TRUE(log.Contains(LogLevel::Error, c.message)) << log.entries()[0].text;
    GameObject* child = world.Find("Root/Child");
    ASSERT_NE(child, nullptr);
    Probe* p = child->GetComponent<Probe>();
    ASSERT_NE(p, nullptr);
    // Count is the good value beside the bad one and must arrive. Speed, Other and M must still
    // hold their defaults, also in the cases where one of them was given the rejected value.
    EXPECT_EQ(p->Count, 7);
    EXPECT_FLOAT_EQ(p->Speed, 2.0f);
    EXPECT_EQ(p->Other, nullptr);
    EXPECT_EQ(p->M, datatest::Mode::Off);
}

// The numeric cases sit just past what a type holds: 5000000000 is a valid whole number but more
// than an int's 2147483647, and 1e39 fits a double but not a float, which ends near 3.4e38. The
// cases with a filled objectExtra put the mistake on the object itself, beside a valid Label.
const ErrorCase kErrorCases[] = {
    {"UnknownField", "", R"("Sped": 1)", "T.json: Root/Child: Probe.Sped: no such field"},
    {"WrongKind", "", R"("Speed": "fast")", "T.json: Root/Child: Probe.Speed: expected a number, got string"},
    {"FractionForAnInt", "", R"("Numbers": [1, 1.5])",
     "Probe.Numbers[1]: expected a whole number, got number"},
    {"HugeNumberForAnInt", "", R"("Numbers": [1, 1e30])",
     "Probe.Numbers[1]: 1e+30 is out of -2147483648..2147483647"},
    {"IntBeyondItsType", "", R"("Numbers": [5000000000])", "Probe.Numbers[0]: 5000000000 is out of"},
    {"EnumBeyondItsType", "", R"("M2": -5000000000)", "Probe.M2: -5000000000 is out of"},
    {"NumberBeyondAFloat", "", R"("Speed": 1e39)", "Probe.Speed: 1e+39 is too large for a float"},
    {"VectorBeyondAFloat", "", R"("V3": [0, -1e39, 0])", "Probe.V3[1]: -1e+39 is too large"},
    {"ShortVector", "", R"("V3": [1, 2])", "Probe.V3: expected [x, y, z], got 2 numbers"},
    {"BadColour", "", R"("C": "#GG0000")", "Probe.C: '#GG0000' is not a colour"},
    {"Colour32OutOfRange", "", R"("C32": [300, 0, 0])", "Probe.C32: expected [r, g, b(, a)] from 0 to 255"},
    {"UnknownEnumName", "", R"("M": "Medium")", "Probe.M: 'Medium' is not one of Off, Slow, Fast"},
    {"NameForUnnamedEnum", "", R"("P": "B")", "Probe.P: this enum has no names"},
    {"NestedUnknownField", "", R"("G": {"Main": {"Radiuss": 1}})", "Probe.G.Main.Radiuss: no such field"},
    {"ListElementWrongKind", "", R"("Wheels": [{}, {"Radius": "big"}])",
     "Probe.Wheels[1].Radius: expected a number, got string"},
    {"RecordNotAnObject", "", R"("G": 3)", "Probe.G: expected an object, got number"},
    {"DanglingPath", "", R"("Other": "Root/Nobody")",
     "T.json: Root/Child: Probe.Other: no object at 'Root/Nobody'"},
    {"TargetLacksComponent", "", R"("Other": "Plain")", "Probe.Other: 'Plain' has no Probe"},
    {"NamedComponentOfWrongType", "", R"("Other": {"path": "Plain", "component": "Transform"})",
     "Probe.Other: 'Plain' has a Transform, which is not a Probe"},
    {"NamedComponentMissing", "", R"("Target": {"path": "Plain", "component": "Probe"})",
     "Probe.Target: 'Plain' has no component Probe"},
    {"MissingResource", "", R"("Template": {"resource": "Templates/Nope"})",
     "Probe.Template: no resource 'Templates/Nope'"},
    {"ResourceOfWrongType", "", R"("Other": {"resource": "Texts/Hello"})",
     "Probe.Other: resource 'Texts/Hello' is not a Probe"},
    {"AssetRefFromPath", "", R"("Text": "Plain")",
     "Probe.Text: a Object needs {\"resource\": ...}, not the path 'Plain'"},
    {"BadReferenceShape", "", R"("Other": {"pth": "Plain"})", "Probe.Other.pth: no such field"},
    {"NoReaderForType", "", R"("Hidden": 1)", "Probe.Hidden: no reader for fields of type Opaque"},
    {"ReaderRejects", "", R"("Shape": "x")", "Probe.Shape: a curve is an array of numbers"},
    {"UnknownObjectKey", R"("componets": [], )", R"("Label": "x")",
     "T.json: Root/Child: unknown key 'componets'"},
    {"UnknownLayerName", R"("layer": "Lava", )", R"("Label": "x")",
     "Root/Child: layer: no layer is named 'Lava'"},
    {"LayerOutOfRange", R"("layer": 40, )", R"("Label": "x")", "Root/Child: layer: layer 40 is out of 0..31"},
    {"BadTransform", R"("transform": {"position": [0, 0, "up"]}, )", R"("Label": "x")",
     "Root/Child: transform.position[2]: expected a number, got string"},
    {"ActiveNotBool", R"("active": 1, )", R"("Label": "x")", "Root/Child: active: expected true or false"},
};

// The case name becomes part of the test's name, where gtest accepts only letters, digits and
// underscores and wants no duplicates.
INSTANTIATE_TEST_SUITE_P(Errors, LoadErrorTest, ::testing::ValuesIn(kErrorCases),
                         [](const ::testing::TestParamInfo<ErrorCase>& i) { return i.param.name; });

// Covers mistakes in the file's outer structure, in component entries and in children, where the
// error has no field to name.
TEST_F(ObjectFileTest, FileLevelMistakesAreErrorsNamingTheFile) {
    struct Case {
        const char* text;
        int errors;
        const char* message;
    } cases[] = {
        {"{\"objects\": [ {\"name\": \"A\"}, \n]}", 1, "T.json: parse error at line 2, column 1"},
        {R"({"objects": [{"name": "A"}], "extra": 1})", 1, "T.json: unknown key 'extra'"},
        {R"({"object": {"name": "A"}})", 2, "T.json: has no \"objects\""},
        {R"({"objects": [{"name": "A", "components": [{"type": "Probee"}]}]})", 1,
         "T.json: A: components[0]: unknown component type 'Probee'"},
        {R"({"objects": [{"name": "A", "components": [{"type": "Probe", "enabled": false, "colour": 1}]}]})",
         1, "T.json: A: Probe: unknown key 'colour'"},
        {R"({"objects": [{"name": "A", "children": [3]}]})", 1, "T.json: A: children[0]: expected an object"},
    };
    // The capture is new for each case, so its count starts at zero. The world is shared, and
    // objects from earlier cases may still be in it, which is why only the log is compared.
    for (const Case& c : cases) {
        LogCapture log;
        LoadScene(c.text);
        EXPECT_EQ(log.Count(LogLevel::Error), c.errors) << c.text;
        EXPECT_TRUE(log.Contains(LogLevel::Error, c.message))
            << (log.entries().empty() ? c.text : log.entries()[0].text);
    }
}

// A chain of `depth` objects, each the only child of the one before.
std::string NestedTemplate(int depth) {
    // A depth of 2 gives {"object": {"name": "n", "children": [{"name": "n", "children": []}]}}.
    // All the openings are written first and then as many closings; the last brace closes the
    // outer object.
    std::string text = R"({"object": )";
    for (int i = 0; i < depth; ++i) text += R"({"name": "n", "children": [)";
    for (int i = 0; i < depth; ++i) text += "]}";
    return text + "}";
}

// Objects below level 256 are dropped and the ones above are kept.
TEST_F(ObjectFileTest, NestingBeyondTheDepthLimitIsOneErrorAndTheRestLoads) {
    struct Case {
        const char* name;
        int depth;
        size_t objects;
        int errors;
    };
    // The error is reported once per file, not once per dropped object: a depth of 20000 loses
    // 19744 objects and still counts a single error.
    const Case cases[] = {
        {"at the limit", 256, 256, 0},
        {"one level beyond", 257, 256, 1},
        {"far beyond", 20000, 256, 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        LogCapture log;
        // Read as a template because the text has a single "object" at its top. Going too deep
        // does not make the file invalid, so it can still be built.
        ObjectFile file(world, "Deep.json", NestedTemplate(c.depth), ObjectFile::Mode::Template);
        ASSERT_TRUE(file.valid());
        EXPECT_EQ(file.objectCount(), c.objects);
        EXPECT_TRUE(file.Build());
        EXPECT_EQ(file.errorCount(), c.errors);
        EXPECT_EQ(log.Count(LogLevel::Error), c.errors);
        if (c.errors > 0) {
            EXPECT_TRUE(log.Contains(LogLevel::Error, "Deep.json: objects are nested deeper than 256"));
        }
    }
}

// The mistake sits on the third level, and the message has to join the names from the root down to
// it, not give C alone.
TEST_F(ObjectFileTest, AnErrorDeepDownNamesTheWholePath) {
    LogCapture log;
    LoadScene(
        R"({"objects": [{"name": "A", "children": [{"name": "B", "children": [{"name": "C", "tag": 1}]}]}]})");
    EXPECT_TRUE(log.Contains(LogLevel::Error, "T.json: A/B/C: tag: expected a string, got number"));
}

// Lookups that find nothing report no error: an unknown name gives -1, and both a layer without a
// name and a number past 31 give an empty string.
TEST_F(ObjectFileTest, LayersByNameAndNumber) {
    EXPECT_EQ(Layers::NameToLayer("Default"), 0);
    EXPECT_EQ(Layers::NameToLayer("Water"), 4);
    EXPECT_EQ(Layers::NameToLayer("UI"), 5);
    EXPECT_EQ(Layers::NameToLayer("Nothing"), -1);
    EXPECT_EQ(Layers::LayerToName(2), "IgnoreRaycast");
    EXPECT_EQ(Layers::LayerToName(3), "");
    EXPECT_EQ(Layers::LayerToName(32), "");
    // A name no layer table uses, on a layer whose own name comes back after: other tests share the table.
    const std::string before = Layers::LayerToName(9);
    Layers::SetName(9, "ScratchLayer");
    auto roots =
        LoadScene(R"({"objects": [{"name": "A", "layer": "ScratchLayer"}, {"name": "B", "layer": "UI"}]})");
    EXPECT_EQ(roots[0]->layer(), 9);
    EXPECT_EQ(roots[1]->layer(), 5);
    // An empty name takes the layer out of the lookup by name, so ScratchLayer is unknown again
    // before the old name is put back.
    Layers::SetName(9, "");
    EXPECT_EQ(Layers::NameToLayer("ScratchLayer"), -1);
    Layers::SetName(9, before);
}

// ---- templates and resources ----

TEST_F(ObjectFileTest, TemplatesLoadOnceAsNeverLiveAssetsWithTheirPoseAndLayer) {
    LogCapture log;
    auto* plane = Resources::Load<GameObject>("Templates/Plane");
    ASSERT_NE(plane, nullptr);
    EXPECT_EQ(log.Count(LogLevel::Error), 0);
    // The second load must return the very same object, since references to a template are
    // compared by pointer.
    EXPECT_EQ(Resources::Load<GameObject>("Templates/Plane"), plane);
    EXPECT_TRUE(plane->isAsset());
    EXPECT_FALSE(plane->activeInHierarchy());
    // The layer, pose and labels expected here are those written in Templates/Plane.json, so this
    // test and that fixture have to change together.
    EXPECT_EQ(plane->layer(), 4);
    EXPECT_EQ(plane->transform()->localPosition(), Vector3(1, 2, 3));
    EXPECT_EQ(plane->transform()->localScale(), Vector3(2, 2, 2));
    Probe* p = plane->GetComponent<Probe>();
    ASSERT_NE(p, nullptr);
    EXPECT_FALSE(p->awoken());
    // References inside a template are resolved on loading although none of its components has
    // woken: Other leads to the gear's Probe and Pivot to the Body transform.
    EXPECT_EQ(p->Other->Label, "gear");
    EXPECT_EQ(p->Pivot.get(), plane->transform()->Find("Body"));
    EXPECT_TRUE(datatest::Events().empty());
    // A template is not part of the scene, so a search by name must not come across it.
    EXPECT_EQ(world.Find("Plane"), nullptr);
}

// Changes one copy and then looks for traces of the change in the second copy, the template, a
// later copy and the file on disk.
TEST_F(ObjectFileTest, TwoInstancesOfATemplateAreIndependentCopiesAndTheFileStaysAsItWas) {
    std::string before;
    ASSERT_TRUE(ReadTextFile(datatest::FixturesDir() + "/Templates/Plane.json", before));
    auto* plane = Resources::Load<GameObject>("Templates/Plane");
    ASSERT_NE(plane, nullptr);
    GameObject* a = world.Instantiate(*plane);
    GameObject* b = world.Instantiate(*plane);
    Probe* pa = a->GetComponent<Probe>();
    Probe* pb = b->GetComponent<Probe>();
    // Awake already saw the template's speed, so the fields are copied before the new object
    // wakes.
    EXPECT_FLOAT_EQ(pa->speedAtAwake, 80.0f);
    // Inner references point into each copy's own tree.
    EXPECT_EQ(pa->Other->gameObject()->transform()->root(), a->transform());
    EXPECT_EQ(pb->Other->gameObject()->transform()->root(), b->transform());

    // The change through Other matters most: had the copies shared the inner reference, the new
    // label would show up on the other copy's gear or on the template's.
    pa->Speed = 120;
    pa->Label = "changed";
    pa->Other->Label = "changed gear";
    EXPECT_FLOAT_EQ(pb->Speed, 80.0f);
    EXPECT_EQ(pb->Label, "plane");
    EXPECT_EQ(pb->Other->Label, "gear");
    EXPECT_FLOAT_EQ(plane->GetComponent<Probe>()->Speed, 80.0f);
    EXPECT_EQ(plane->GetComponent<Probe>()->Other->Label, "gear");
    // A third copy made afterwards starts from the template, not from the changed copy.
    EXPECT_FLOAT_EQ(world.Instantiate(*plane)->GetComponent<Probe>()->Speed, 80.0f);

    std::string after;
    ASSERT_TRUE(ReadTextFile(datatest::FixturesDir() + "/Templates/Plane.json", after));
    EXPECT_EQ(before, after);
    // A second world has its own ResourceCache, so this load builds the template anew instead of
    // returning the object cached by the first world.
    World other;
    auto* fresh = dynamic_cast<GameObject*>(other.GetSystem<ResourceCache>().Load("Templates/Plane"));
    ASSERT_NE(fresh, nullptr);
    EXPECT_EQ(fresh->GetComponent<Probe>()->Label, "plane");
    // Makes the fixture's world the current one again before the test ends, since a second world
    // was created here.
    world.MakeCurrent();
}

// A resource reference alone means the template's root object, with "component" it means that
// component on the root, and for a text file it means the text asset.
TEST_F(ObjectFileTest, SceneFieldsReferToTemplatesAndTheirComponents) {
    LogCapture log;
    auto roots = LoadScene(R"({"objects": [{"name": "A", "components": [{"type": "Probe", "fields": {
        "Template": {"resource": "Templates/Plane"},
        "TemplateProbe": {"resource": "Templates/Plane", "component": "Probe"},
        "Text": {"resource": "Texts/Hello"}}}]}]})");
    ASSERT_EQ(log.Count(LogLevel::Error), 0) << (log.entries().empty() ? "" : log.entries()[0].text);
    Probe* p = roots[0]->GetComponent<Probe>();
    auto* plane = Resources::Load<GameObject>("Templates/Plane");
    // The fields point at the cached template itself and not at a copy made for the scene.
    EXPECT_EQ(p->Template.get(), plane);
    EXPECT_EQ(p->TemplateProbe.get(), plane->GetComponent<Probe>());
    // The field is a Ref to Object, so a cast is needed to reach the text, and it also proves the
    // type.
    auto* text = dynamic_cast<TextAsset*>(p->Text.get());
    ASSERT_NE(text, nullptr);
    EXPECT_EQ(text->text(), "hello, island\n");
}

// Three ways to use a template: as a child with its own transform, as a root with another layer
// and added parts, and as an inactive root.
TEST_F(ObjectFileTest, SceneObjectsMayCopyATemplateAndRenameMoveAndExtendTheCopy) {
    LogCapture log;
    auto roots = LoadScene(R"({"objects": [
        {"name": "Ground", "children": [{"template": "Templates/Plane", "transform": {"position": [5, 0, 0]}}]},
        {"name": "Parked", "template": "Templates/Plane", "layer": 0,
         "components": [{"type": "Probe", "fields": {"Label": "extra", "Other": "Parked/Body/Gear"}}],
         "children": [{"name": "Tag", "components": [{"type": "Probe", "fields": {"Label": "tag"}}]}]},
        {"name": "Hangar", "template": "Templates/Plane", "active": false}
    ]})");
    ASSERT_EQ(log.Count(LogLevel::Error), 0) << (log.entries().empty() ? "" : log.entries()[0].text);
    ASSERT_EQ(roots.size(), 3u);

    // Named after the template's file when the entry names nothing; the entry's transform wins.
    Transform* child = roots[0]->transform()->Find("Plane");
    ASSERT_NE(child, nullptr);
    EXPECT_EQ(child->localPosition(), Vector3(5, 0, 0));
    EXPECT_EQ(child->localScale(), Vector3(2, 2, 2));
    EXPECT_TRUE(child->gameObject()->activeInHierarchy());

    // What the entry names replaces the template's value, so layer 0 wins over 4. The position is
    // not named and stays as in the template, and the scene number is that of the loading file.
    GameObject* parked = roots[1];
    EXPECT_EQ(parked->name(), "Parked");
    EXPECT_EQ(parked->layer(), 0);
    EXPECT_EQ(parked->scene(), 7);
    EXPECT_EQ(parked->transform()->localPosition(), Vector3(1, 2, 3));
    auto probes = parked->GetComponents<Probe>();
    // Without "override" the entry adds a second Probe. The copied one comes first in the list and
    // the added one after it.
    ASSERT_EQ(probes.size(), 2u);
    EXPECT_EQ(probes[0]->Label, "plane");
    EXPECT_EQ(probes[1]->Label, "extra");
    // References into the copy resolve to the copy, and Awake saw them.
    EXPECT_EQ(probes[0]->Other->gameObject()->transform()->root(), parked->transform());
    EXPECT_TRUE(probes[1]->otherAtAwake);
    // The path Parked/Body/Gear, looked up in the scene, ends at the same Probe as the reference
    // that came with the copy.
    EXPECT_EQ(probes[1]->Other.get(), probes[0]->Other.get());
    ASSERT_NE(parked->transform()->Find("Tag"), nullptr);
    ASSERT_NE(parked->transform()->Find("Body/Gear"), nullptr);

    // Woken once, at activation; an inactive copy sleeps.
    auto count = [](const std::string& e) {
        return std::count(datatest::Events().begin(), datatest::Events().end(), e);
    };
    // Three copies carry the label plane, but the one in Hangar is inactive, which leaves those
    // under Ground and in Parked.
    EXPECT_EQ(count("plane.Awake"), 2);
    EXPECT_EQ(count("extra.Awake"), 1);
    EXPECT_FALSE(roots[2]->activeSelf());
    EXPECT_TRUE(Resources::Load<GameObject>("Templates/Plane")->isAsset());
}

TEST_F(ObjectFileTest, ATemplateMayExtendACopyOfAnotherAndStaysANeverLiveAsset) {
    LogCapture log;
    auto* variant = Resources::Load<GameObject>("Templates/PlaneVariant");
    ASSERT_NE(variant, nullptr);
    ASSERT_EQ(log.Count(LogLevel::Error), 0) << (log.entries().empty() ? "" : log.entries()[0].text);
    EXPECT_EQ(variant->name(), "PlaneVariant");
    EXPECT_TRUE(variant->isAsset());
    // Being an asset has to hold for the whole tree, including the objects that came from the
    // other template.
    EXPECT_TRUE(variant->transform()->Find("Body/Gear")->gameObject()->isAsset());
    EXPECT_EQ(variant->layer(), 4);
    auto probes = variant->GetComponents<Probe>();
    ASSERT_EQ(probes.size(), 2u);
    EXPECT_EQ(probes[1]->Label, "variant");
    // Both the copied and the added references point into the variant's own tree.
    EXPECT_EQ(probes[0]->Other->gameObject()->transform()->root(), variant->transform());
    EXPECT_EQ(probes[1]->Other.get(), probes[0]->Other.get());
    EXPECT_TRUE(datatest::Events().empty());

    // Instantiating the variant turns the references again, this time from the variant's tree to
    // the new copy's, also for the Probe that the variant added.
    GameObject* copy = world.Instantiate(*variant);
    EXPECT_FALSE(copy->isAsset());
    EXPECT_EQ(copy->GetComponents<Probe>()[1]->Other->gameObject()->transform()->root(), copy->transform());
    ASSERT_NE(copy->transform()->Find("Tag"), nullptr);
    // Adding a Probe to the copy must not reach the template it was copied from, which still has
    // one.
    EXPECT_EQ(Resources::Load<GameObject>("Templates/Plane")->GetComponents<Probe>().size(), 1u);
}

// The first entry is a proper override, the second has nothing to override, and the third gives a
// number where true or false is expected.
TEST_F(ObjectFileTest, ACopyMayOverrideTheFieldsOfItsOwnComponentInsteadOfAddingOne) {
    LogCapture log;
    auto roots = LoadScene(R"({"objects": [
        {"name": "Parked", "template": "Templates/Plane",
         "components": [{"type": "Probe", "override": true, "fields": {"Label": "renamed", "Speed": 95}}]},
        {"name": "Plain", "components": [{"type": "Probe", "override": true}]},
        {"name": "Odd", "template": "Templates/Plane", "components": [{"type": "Probe", "override": 1}]}
    ]})");
    auto probes = roots[0]->GetComponents<Probe>();
    ASSERT_EQ(probes.size(), 1u);
    EXPECT_EQ(probes[0]->Label, "renamed");
    EXPECT_FLOAT_EQ(probes[0]->Speed, 95);
    // What the entry does not name stays as the template has it.
    EXPECT_EQ(probes[0]->Other->Label, "gear");
    EXPECT_TRUE(log.Contains(LogLevel::Error, "Plain: components[0]: no 'Probe' on the object to override"));
    EXPECT_TRUE(log.Contains(LogLevel::Error, "Odd: Probe.override"));
    // A failed override must not fall back to adding a component: Plain stays without a Probe, and
    // Odd keeps just the one from its template.
    EXPECT_EQ(roots[1]->GetComponents<Probe>().size(), 0u);
    EXPECT_EQ(roots[2]->GetComponents<Probe>().size(), 1u);
}

// The entry still yields an object with its own name that is active, so a missing template costs
// only the template's content.
TEST_F(ObjectFileTest, AMissingTemplateIsAnErrorAndLeavesAPlainObject) {
    LogCapture log;
    int errors = 0;
    auto roots = LoadScene(R"({"objects": [{"name": "Ghost", "template": "Templates/Nowhere"}]})", &errors);
    EXPECT_EQ(errors, 1);
    EXPECT_TRUE(log.Contains(LogLevel::Error, "T.json: Ghost: template: no template 'Templates/Nowhere'"));
    ASSERT_EQ(roots.size(), 1u);
    EXPECT_EQ(roots[0]->name(), "Ghost");
    EXPECT_TRUE(roots[0]->activeInHierarchy());
}

// Ping refers to Pong and Pong back to Ping. Each must be known to the cache before its references
// are followed, or the two would keep loading each other without end.
TEST_F(ObjectFileTest, TemplatesMayReferToEachOther) {
    LogCapture log;
    auto* ping = Resources::Load<GameObject>("Templates/Ping");
    ASSERT_NE(ping, nullptr);
    EXPECT_EQ(log.Count(LogLevel::Error), 0) << (log.entries().empty() ? "" : log.entries()[0].text);
    auto* pong = Resources::Load<GameObject>("Templates/Pong");
    EXPECT_EQ(ping->GetComponent<Probe>()->Template.get(), pong);
    EXPECT_EQ(pong->GetComponent<Probe>()->Template.get(), ping);
}

TEST_F(ObjectFileTest, ResourcesAreNoneWhenAbsentTypedReleasedAndUnloadedWhenUnused) {
    LogCapture log;
    EXPECT_EQ(Resources::Load("Templates/Missing"), nullptr);
    // This path would lead back to a file that exists, but it climbs out of the content root first
    // and is therefore not found.
    EXPECT_EQ(Resources::Load("../fixtures/Texts/Hello"), nullptr);
    EXPECT_EQ(Resources::Load<GameObject>("Texts/Hello"), nullptr);  // there, but text
    EXPECT_EQ(log.Count(LogLevel::Error), 0);

    auto* hello = Resources::Load<TextAsset>("Texts/Hello");
    ASSERT_NE(hello, nullptr);
    EXPECT_EQ(hello->name(), "Hello");
    // This reference is what keeps the text alive through the unloading below. The one to the
    // plane is set and cleared again, so the template counts as unused despite the raw pointer,
    // which must not be followed after the unload.
    Ref<Object> held = hello;
    auto* plane = Resources::Load<GameObject>("Templates/Plane");
    Ref<GameObject> planeHandle = plane;
    planeHandle = nullptr;
    auto& cache = world.GetSystem<ResourceCache>();
    EXPECT_EQ(cache.count(), 2u);
    // Nothing holds the template's root any more (its own fields point at the body and the gear).
    Resources::UnloadUnusedAssets();
    EXPECT_EQ(cache.count(), 1u);
    EXPECT_TRUE(held);
    // An explicit release does not ask who still holds the asset: it goes at once, and the
    // reference reads as empty afterwards. The name can then be loaded again.
    Resources::Release("Texts/Hello");
    EXPECT_FALSE(held);
    EXPECT_EQ(cache.count(), 0u);
    EXPECT_NE(Resources::Load<TextAsset>("Texts/Hello"), nullptr);
}

// An asset type known only to this test, so getting one back shows that the loader registered
// below made it.
class Note final : public Object {
public:
    explicit Note(std::string t) : text(std::move(t)) {}
    std::string text;
};

TEST_F(ObjectFileTest, LoadersRegisteredByJsonKindMakeTheirOwnAssets) {
    Resources::RegisterLoader("note", [](World&, const ResourceSource& s) -> std::unique_ptr<Object> {
        // Finds the value by plain text search. The pattern is nine characters long, so adding 9
        // lands on the first character after the opening quote, and the copy runs up to the next
        // quote: "text": "a note" gives a note. The fixture must have exactly one space after the
        // colon and no escaped quote in the value. Without the pattern the loader returns null.
        auto at = s.contents.find("\"text\": \"");
        if (at == std::string::npos) return nullptr;
        at += 9;
        return std::make_unique<Note>(s.contents.substr(at, s.contents.find('"', at) - at));
    });
    auto* note = Resources::Load<Note>("Notes/First");
    ASSERT_NE(note, nullptr);
    EXPECT_EQ(note->text, "a note");
}

}  // namespace
