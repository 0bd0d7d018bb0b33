/*
 * Switches the detail versions of an island's objects by camera distance and height, using a
 * square grid of cells around the island's origin. Each frame StepForCamera first decides whether
 * the island is shown, then does a full refresh if the camera's cells or altitude band changed, or
 * a smaller distance refresh after enough time and travel. OneTimeInit builds the cells before
 * that; they hold raw pointers to the grid objects, which must therefore stay where they are in
 * memory. The island also reports the camera to the missions manager near its exclusion zone and
 * swaps terrain materials.
 */
#include "world/IslandGrid.h"

#include <algorithm>
#include <cmath>

#include "displays/FollowCams.h"
#include "engine/core/Log.h"
#include "engine/core/Time.h"
#include "engine/core/Transform.h"
#include "engine/data/Resources.h"
#include "engine/render/Material.h"
#include "engine/render/Renderer.h"
#include "engine/text/Format.h"
#include "engine/text/Strings.h"
#include "foundation/Useful.h"
#include "missions/MissionsManager.h"
#include "world/ObjectDetail.h"

ENGINE_COMPONENT(IslandGrid);

using engine::Vector3;

// ---- grid objects

std::string_view IslandGrid::GridObject::ExtractName(std::string_view params) {
    auto tokens = engine::SplitViews(params, Useful::SeparatorChars, engine::SplitOptions::RemoveEmpty);
    return tokens.empty() ? std::string_view() : tokens[0];
}

Vector3 IslandGrid::GridObject::Init(const engine::Transform& gridTransform) {
    // x and z both 0 mean that no centre was authored. It is then taken from the first version
    // with a mesh renderer, failing that from the position of the first version, and last from the
    // grid itself.
    if (CenterLocalPos.x == 0 && CenterLocalPos.z == 0) {
        Vector3 centre;
        bool found = false;
        for (const auto& version : LODVersions)
            if (engine::GameObject* go = version.get())
                if (auto* r = go->GetComponent<engine::MeshRenderer>()) {
                    centre = r->bounds().center;
                    found = true;
                    break;
                }
        if (!found || centre == Vector3::zero) {
            engine::GameObject* first = LODVersions.empty() ? nullptr : LODVersions[0].get();
            centre = first ? first->transform()->position() : gridTransform.position();
        }
        Vector3 local = gridTransform.InverseTransformPoint(centre);
        // An authored height is kept even when x and z are worked out.
        if (CenterLocalPos.y != 0) local.y = CenterLocalPos.y;
        CenterLocalPos = local;
    }
    // Must come before Hide, which chooses its way by objDetail.
    ReadParams();
    Hide();
    return CenterLocalPos;
}

void IslandGrid::GridObject::ReadParams() {
    // Params holds the name, then either the detail marker or a list of distances. With the name
    // alone both results stay empty, and UseLOD goes by the level of the cell.
    sqDistances.clear();
    objDetail = nullptr;
    auto tokens = engine::SplitViews(Params, Useful::SeparatorChars, engine::SplitOptions::RemoveEmpty);
    if (tokens.size() < 2) return;
    if (tokens[1] == ObjectDetailStrMarker) {
        engine::GameObject* first = LODVersions.empty() ? nullptr : LODVersions[0].get();
        objDetail = first ? first->GetComponent<ObjectDetail>() : nullptr;
        if (!objDetail)
            engine::Log::Debug("Grid object '{}': \"OD\" without an ObjectDetail on its first version",
                               Name());
        return;
    }
    const size_t numDist = tokens.size() - 1;
    // Padded to at least one value per version, because UseLOD indexes this by the number of
    // versions. Distances 500 and 1500 with three versions give 250000, 2250000 and Hidden.
    sqDistances.assign(std::max(numDist, LODVersions.size()), Hidden);
    for (size_t i = 0; i < numDist; ++i) {
        float d = Useful::TryParseFloat(tokens[i + 1]);
        sqDistances[i] = d * d;
    }
}

void IslandGrid::GridObject::Activate(int idx) {
    // Relies on activeLODIdx matching what is really switched on; Hide keeps that true by
    // switching all versions off and storing -1.
    if (idx == activeLODIdx) return;
    if (activeLODIdx >= 0 && activeLODIdx < NumVersions())
        if (engine::GameObject* old = LODVersions[activeLODIdx].get()) old->SetActive(false);
    if (idx >= 0 && idx < NumVersions())
        if (engine::GameObject* now = LODVersions[idx].get()) now->SetActive(true);
    activeLODIdx = idx;
}

void IslandGrid::GridObject::Hide() {
    if (ObjectDetail* detail = objDetail.get()) {
        detail->Hide();
    } else {
        // Goes through all versions, not just the active one, since on the first call from Init
        // any of them may still be on.
        for (const auto& version : LODVersions)
            if (engine::GameObject* go = version.get()) go->SetActive(false);
    }
    LastSqDist = Hidden;
    activeLODIdx = -1;
}

void IslandGrid::GridObject::UseLOD(int levelLOD, const IslandGrid& island) {
    const int n = NumVersions();
    if (HasDistances()) {
        // During a refresh DistCoefSqLOD holds the squared coefficient, so squares are compared
        // without a root. With a coefficient of 2, an object 300 m away is treated as if it were
        // 600 m away.
        const Vector3 v = CenterLocalPos - island.LocalCamPos;
        // The squared coefficient scales every distance alike.
        const float m = v.sqrMagnitude() * island.DistCoefSqLOD;
        const std::vector<float>& d = sqDistances;
        // The first limit above m picks the version, and -1 shows none. At LevelAll, version 0 of
        // an object with several versions is passed over: with limits 500 and 1500, an object at
        // 400 m shows version 1. A single version ignores the level.
        int idx = -1;
        if (n == 1) {
            idx = m < d[0] ? 0 : -1;
        } else if (levelLOD != LevelAll && m < d[0]) {
            idx = 0;
        } else if (n >= 2 && m < d[1]) {
            idx = 1;
        } else if (n < 3) {
            // Ends the search for two versions, which may have no third limit to read.
            idx = -1;
        } else if (m < d[2]) {
            idx = 2;
        } else if (n >= MaxDistanceVersions && m < d[3]) {
            idx = 3;
        }
        Activate(idx);
        // Planar, unlike the distance that chose the version, which includes height.
        LastSqDist = v.x * v.x + v.z * v.z;
        return;
    }
    // A distance refresh leaves cell levels as they are, so objects that go by level alone have
    // nothing to change.
    if (island.IsDistForceUpdated) return;
    if (ObjectDetail* detail = objDetail.get()) {
        detail->UseLOD(levelLOD);
        return;
    }
    if (n >= 2) {
        // A level past the last version hides the object.
        Activate(levelLOD < n ? levelLOD : -1);
    } else if (n == 1) {
        Activate(0);
    }
}

bool IslandGrid::GridObject::CheckInside(const engine::Transform& gridTransform, const Vector3& posWS) const {
    if (!HasDistances()) return false;
    Vector3 centre = gridTransform.TransformPoint(CenterLocalPos);
    // Height is ignored and the viewing coefficient plays no part: inside means within the first
    // authored distance on the ground plane.
    return Useful::LengthPlanarSq(posWS - centre) < sqDistances[0];
}

float IslandGrid::GridObject::EditorGetGizmoPrms(const engine::Transform& gridTransform, int levelLOD,
                                                 Vector3& center) const {
    center = gridTransform.TransformPoint(CenterLocalPos);
    auto tokens = engine::SplitViews(Params, Useful::SeparatorChars, engine::SplitOptions::RemoveEmpty);
    // Token 0 is the name, so level 0 reads token 1. Params is parsed afresh here, so the result
    // does not depend on ReadParams having run; 0 means no distance for that level.
    size_t i = static_cast<size_t>(levelLOD) + 1;
    if (levelLOD < 0 || i >= tokens.size() || tokens[1] == ObjectDetailStrMarker) return 0;
    return Useful::TryParseFloat(tokens[i]);
}

// ---- cells

void IslandGrid::GridCell::UseLOD(int levelLOD, int marker, const IslandGrid& island) {
    // The first call with a given marker wins and later ones in the same refresh do nothing, which
    // is why FullRefresh goes from the nearest cells outwards.
    if (updateMarker == marker) return;
    // A negative level means keep the last one, as DistanceRefresh asks.
    if (levelLOD >= 0) crtLevelLOD = levelLOD;
    for (GridObject* obj : GridObjects) obj->UseLOD(crtLevelLOD, island);
    updateMarker = marker;
}

// ---- the island

void IslandGrid::Awake() {
    // The count must be even for the cells to split equally around the origin: 5 becomes 6, with
    // indices -3 to 2.
    if (Useful::IsOdd(NumDivGrid)) ++NumDivGrid;
    if (NumDivGrid < 2) {
        engine::Log::Debug("IslandGrid {}: {} cells per side is too few; 2 used", name(), NumDivGrid);
        NumDivGrid = 2;
    }
    if (SizeGridCell <= 0) {
        engine::Log::Debug("IslandGrid {}: a cell size of {} m; 5000 used", name(), SizeGridCell);
        SizeGridCell = 5000;
    }
    SizeGridCellInv = 1.0 / SizeGridCell;
    numDivGridOver2 = NumDivGrid / 2;
}

Vector3 IslandGrid::Centroid() const {
    return transform()->position() + CentroidOffset;
}

void IslandGrid::GetRelativeCoords(const Vector3& localPos, int& ix, int& iz) const {
    // floor rather than a plain cast, which would put both sides of the origin into cell 0. With
    // cells of 5000 m, x = -100 belongs to cell -1.
    ix = static_cast<int>(std::floor(localPos.x * SizeGridCellInv));
    iz = static_cast<int>(std::floor(localPos.z * SizeGridCellInv));
}

IslandGrid::CoordsCell IslandGrid::GetRelativeCoords(const Vector3& localPos) const {
    // Takes the camera's own cell and the cells reached by going AreaFactor of a cell to either
    // side. With a factor of 0.3, a position of 1.2 cells gives 1, 0 and 1. StepForCamera compares
    // the whole set, so nearing a border counts as a change too.
    const double x = localPos.x * SizeGridCellInv, z = localPos.z * SizeGridCellInv;
    auto f = [](double v) { return static_cast<int>(std::floor(v)); };
    return {f(x), f(z), f(x - AreaFactor), f(z - AreaFactor), f(x + AreaFactor), f(z + AreaFactor)};
}

int IslandGrid::GetGridCellIndex(const Vector3& localPos) const {
    int ix, iz;
    GetRelativeCoords(localPos, ix, iz);
    return GetGridCellIndex(ix, iz);
}

bool IslandGrid::AreRelativeCoordsValid(int ix, int iz) const {
    // The upper bound is excluded. Block loops can step over the edge of the grid, so they test
    // this before indexing gridCells.
    return ix >= -numDivGridOver2 && ix < numDivGridOver2 && iz >= -numDivGridOver2 && iz < numDivGridOver2;
}

int IslandGrid::AltitudeBand(float localHeight) const {
    return localHeight < LOD0BelowAltitude ? 0 : localHeight < LOD1BelowAltitude ? 1 : 2;
}

void IslandGrid::OneTimeInit() {
    if (IsInitialized()) return;
    const float v = Useful::UseMaxViewingDistance();
    const float show = v + ApproxTotalRadius;
    sqRadiusForShow = show * show;
    // Hiding needs a larger distance than showing, so a camera hovering at the limit does not make
    // the island flicker. With 20000 and a hysteresis of 500, it appears below 20000 and goes only
    // beyond 20500.
    sqRadiusForHide = (show + HideHysteresis) * (show + HideHysteresis);

    numGridCells = NumDivGrid * NumDivGrid;
    gridCells.resize(static_cast<size_t>(numGridCells));
    for (int iz = -numDivGridOver2; iz < numDivGridOver2; ++iz)
        for (int ix = -numDivGridOver2; ix < numDivGridOver2; ++ix) {
            GridCell& cell = gridCells[static_cast<size_t>(GetGridCellIndex(ix, iz))];
            cell.Ix = ix;
            cell.Iz = iz;
            cell.LocalCenter = Vector3((ix + 0.5f) * SizeGridCell, 0, (iz + 0.5f) * SizeGridCell);
        }

    for (GridObject& obj : GridObjects) {
        // Init also hides the object, so nothing shows until the first refresh.
        Vector3 centre = obj.Init(*transform());
        int ix, iz;
        GetRelativeCoords(centre, ix, iz);
        if (!AreRelativeCoordsValid(ix, iz)) {
            // Kept in the nearest edge cell: still switched, by its own distances.
            engine::Log::Debug("IslandGrid {}: grid object '{}' lies outside the grid; kept in its edge cell",
                               name(), obj.Name());
            ix = std::clamp(ix, -numDivGridOver2, numDivGridOver2 - 1);
            iz = std::clamp(iz, -numDivGridOver2, numDivGridOver2 - 1);
        }
        gridCells[static_cast<size_t>(GetGridCellIndex(ix, iz))].GridObjects.push_back(&obj);
    }
    // Applies the request that SetMaterialsQuality stored if it was called too early.
    SetMaterialsQuality(toSetBump, toSetNumSplats, toSetSeason);
}

engine::Camera* IslandGrid::FindCamera() const {
    // The camera set on the island comes first, then that of the follow cameras, then the engine's
    // main one.
    if (engine::Camera* cam = MainCamera.get()) return cam;
    if (FollowCams* cams = Useful::UseFollowCams.get())
        if (engine::Camera* cam = cams->MainCamera()) return cam;
    return engine::Camera::main();
}

void IslandGrid::Update() {
    engine::Camera* cam = FindCamera();
    if (!cam) return;
    StepForCamera(cam->transform()->position(), engine::Time::deltaTime());
}

void IslandGrid::StepForCamera(const Vector3& camPosWS, float dt) {
    OneTimeInit();
    const Vector3 c = transform()->InverseTransformPoint(camPosWS);
    const float sqDist = (c - CentroidOffset).sqrMagnitude();

    if (!isShown) {
        if (sqDist >= sqRadiusForShow) {
            LocalCamPos = c;
            return;
        }
        isShown = true;
        // No band equals -1, so a full refresh follows even if the camera is back over the same
        // cells. It is needed because HideAll switched everything off.
        crtLODAltitude = -1;
    } else if (sqDist > sqRadiusForHide) {
        HideAll();
        isShown = false;
        LocalCamPos = c;
        return;
    }

    const CoordsCell coords = GetRelativeCoords(c);
    const int band = AltitudeBand(c.y);
    // Adds up the path travelled since the last refresh, so circling counts too. It needs the old
    // LocalCamPos, which the next line replaces.
    crtDistPile += (c - LocalCamPos).magnitude();
    LocalCamPos = c;
    const float k = Useful::UseDistCoefLOD();

    if (coords == crtCoordsCell && band == crtLODAltitude) {
        crtTimePile -= dt;
        if (crtTimePile <= 0) {
            // The timer stays expired until something is due: the test then runs every frame.
            if (std::abs(k - DistCoefSqLOD) > CoefChangeForUpdate)
                DistanceRefresh(2, k);
            else if (crtDistPile > DistForceUpdateHighAlt ||
                     (band < LevelAll && crtDistPile > DistForceUpdateLowAlt))
                DistanceRefresh(1, k);
        }
    } else {
        FullRefresh(coords, band, k);
    }
    // Reached only while the island is shown; both early returns above skip it.
    CheckInsideExclusionZone(sqDist);
}

void IslandGrid::HideAll() {
    for (GridObject& obj : GridObjects) obj.Hide();
}

void IslandGrid::RefreshBlock(int ix, int iz, int radius, int levelLOD) {
    // Radius 1 covers 3 by 3 cells and radius 2 covers 5 by 5, less those outside the grid.
    for (int z = iz - radius; z <= iz + radius; ++z)
        for (int x = ix - radius; x <= ix + radius; ++x)
            if (AreRelativeCoordsValid(x, z))
                gridCells[static_cast<size_t>(GetGridCellIndex(x, z))].UseLOD(levelLOD, crtUpdateMarker,
                                                                              *this);
}

void IslandGrid::DistanceRefresh(int blockRadius, float coef) {
    // While this is set, objects without distances of their own return early from UseLOD.
    IsDistForceUpdated = true;
    DistCoefSqLOD = coef * coef;
    RefreshBlock(crtCoordsCell.Ix0, crtCoordsCell.Iz0, blockRadius, -1);
    IsDistForceUpdated = false;
    // Between refreshes the field holds the plain coefficient, which StepForCamera compares with
    // the current one; the square is there only while objects are being switched.
    DistCoefSqLOD = coef;
    crtDistPile = 0;
    crtTimePile = TimeBetweenChecks;
    // Advanced after the work, so that the next refresh finds no cell already marked.
    ++crtUpdateMarker;
}

void IslandGrid::FullRefresh(const CoordsCell& coords, int band, float coef) {
    IsDistForceUpdated = false;
    DistCoefSqLOD = coef * coef;
    // Nearest first: a cell set by one pass keeps that level for the rest of the refresh.
    if (band == 0)
        for (int z = coords.Iz1; z <= coords.Iz2; ++z)
            for (int x = coords.Ix1; x <= coords.Ix2; ++x)
                if (AreRelativeCoordsValid(x, z))
                    gridCells[static_cast<size_t>(GetGridCellIndex(x, z))].UseLOD(0, crtUpdateMarker, *this);
    // In band 0 this sets only the cells of the block that the first pass left. In the highest
    // band both passes are skipped and the whole grid gets LevelAll.
    if (band <= 1) RefreshBlock(coords.Ix0, coords.Iz0, 1, 1);
    for (GridCell& cell : gridCells) cell.UseLOD(LevelAll, crtUpdateMarker, *this);
    crtCoordsCell = coords;
    DistCoefSqLOD = coef;
    crtLODAltitude = band;
    crtDistPile = 0;
    crtTimePile = TimeBetweenChecks;
    ++crtUpdateMarker;
}

IslandGrid::GridObject* IslandGrid::FindGridObject(std::string_view nameGridObj) {
    for (GridObject& obj : GridObjects)
        if (obj.Name() == nameGridObj) return &obj;
    return nullptr;
}

bool IslandGrid::CheckInsideGridObj(const GridObject& gridObj, const Vector3& posWS) const {
    return gridObj.CheckInside(*transform(), posWS);
}

// ---- exclusion zone

void IslandGrid::InitOnMissionStart() {
    // Negative means the zone was lifted by an unlock, and it stays lifted on later mission
    // starts.
    if (sqRadiusExclStop < 0) return;
    MissionsManager* missions = Useful::UseMissionsMng.get();
    if (!missions) {
        engine::Log::Debug("IslandGrid {}: no missions manager to ask about unlock '{}'", name(), UnlockId);
        return;
    }
    if (missions->CheckSavedUnlockStatus(UnlockId, false) == ActionUnlock::Unlocked) {
        sqRadiusExclStop = -1;
        sqRadiusExclWarn = -1;
        return;
    }
    // 0 means not worked out yet. With a total radius of 1000 and 200 beyond it for the warning,
    // the squares are 1000000 and 1440000.
    if (sqRadiusExclStop == 0) {
        const float r = ApproxTotalRadius;
        sqRadiusExclStop = r * r;
        sqRadiusExclWarn = (r + WarnBeyondStop) * (r + WarnBeyondStop);
    }
}

void IslandGrid::CheckInsideExclusionZone(float sqDist) {
    // No squared distance is below -1, so the value stored on unlock switches this check off.
    if (sqDist >= sqRadiusExclWarn) return;
    if (MissionsManager* missions = Useful::UseMissionsMng.get())
        missions->OnEnteringExclusionZone(Centroid(), sqRadiusExclWarn, sqRadiusExclStop);
}

// ---- terrain materials

std::string IslandGrid::TerrainMaterialName(std::string_view baseName, int season, int numSplats, bool bump) {
    // Base name "Isle", season 2 and 4 splats give "Isle_2_4_" followed by the suffix. The result
    // must match the resource name exactly, as it is used both for loading and for comparing.
    return engine::Format("{0}_{1}_{2}_{3}", baseName, season, numSplats, bump ? BumpSuffix : DiffuseSuffix);
}

void IslandGrid::SetMaterialsQuality(bool bump, int numSplats, int season) {
    // Before initialization the request is only remembered, and the last one wins.
    if (!IsInitialized()) {
        toSetBump = bump;
        toSetNumSplats = numSplats;
        toSetSeason = season;
        return;
    }
    if (TerrainObjects.empty()) return;
    const std::string name = TerrainMaterialName(NameBaseTerrainMaterial, season, numSplats, bump);
    engine::GameObject* first = TerrainObjects[0].get();
    engine::Renderer* firstRenderer = first ? first->GetComponent<engine::Renderer>() : nullptr;
    engine::Material* current = firstRenderer ? firstRenderer->sharedMaterial() : nullptr;
    // The first terrain object stands for all: if it already has this material, nothing is loaded
    // or changed.
    if (current && current->name() == name) return;
    auto* material = engine::Resources::Load<engine::Material>(std::string(MaterialsFolder) + name);
    // If the material cannot be loaded, the terrain keeps what it has.
    if (!material) return;
    for (const auto& ref : TerrainObjects) {
        engine::GameObject* terrain = ref.get();
        if (!terrain) continue;
        // If the terrain is the first version of a grid object, all versions of that object get
        // the material, so that a change of detail does not change the look.
        auto owner = std::find_if(GridObjects.begin(), GridObjects.end(), [terrain](const GridObject& g) {
            return !g.LODVersions.empty() && g.LODVersions[0].get() == terrain;
        });
        if (owner != GridObjects.end()) {
            for (const auto& version : owner->LODVersions)
                if (engine::GameObject* go = version.get())
                    if (auto* r = go->GetComponent<engine::Renderer>()) r->SetSharedMaterial(material);
        } else if (auto* r = terrain->GetComponent<engine::Renderer>()) {
            r->SetSharedMaterial(material);
        }
    }
}
