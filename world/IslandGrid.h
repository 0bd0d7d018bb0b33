// An island of the world: its centre, name and unlock, a square grid of cells over it listing its detail
// objects, its exclusion zone while locked and its seasonal terrain materials.
//
// Once per frame the island picks, from the camera's position in its own space, which version of each
// detail object is shown, and hides itself far beyond the view. The work is bounded: a full pass over the
// cells only when the camera changes cell, near area or altitude band; between passes one small block of
// cells around the camera once it has travelled far enough or the distance coefficient changed, tested
// at most every 0.3 s. Each cell is set at most once per refresh, by the refresh number it keeps.
#pragma once
#include <limits>
#include <string>
#include <string_view>
#include <vector>

#include "engine/core/Behaviour.h"
#include "engine/core/Fields.h"
#include "engine/core/GameObject.h"
#include "engine/math/Math.h"
#include "engine/render/Camera.h"

class ObjectDetail;

class IslandGrid : public engine::Behaviour {
public:
    static constexpr float Hidden = std::numeric_limits<float>::max();

    // The camera's cell and the first and last cell of its near area.
    struct CoordsCell {
        int Ix0 = 0, Iz0 = 0, Ix1 = 0, Iz1 = 0, Ix2 = 0, Iz2 = 0;
        friend bool operator==(const CoordsCell&, const CoordsCell&) = default;
    };

    // One detail object with its versions, most detailed first. Params: "name d0 d1 ..." (versions by
    // distance, m), "name OD" (an ObjectDetail on the first version switches renderer sets) or the name
    // alone (versions follow the cell's level).
    struct GridObject {
        std::string Params;
        std::vector<engine::Ref<engine::GameObject>> LODVersions;
        engine::Vector3 CenterLocalPos;  // in the island's space; x and z 0 ask for it to be computed

        template <class V>
        void Fields(V& v) {
            v("Params", Params);
            v("LODVersions", LODVersions);
            v("CenterLocalPos", CenterLocalPos);
        }

        // At most this many versions switch by distance.
        static constexpr int MaxDistanceVersions = 4;

        // Run time.
        float LastSqDist = Hidden;  // squared horizontal distance from the camera at the last evaluation
        int activeLODIdx = -1;
        std::vector<float> sqDistances;  // empty: no distances
        engine::Ref<ObjectDetail> objDetail;

        // The first token of a parameter text.
        static std::string_view ExtractName(std::string_view params);
        std::string_view Name() const { return ExtractName(Params); }
        int NumVersions() const { return static_cast<int>(LODVersions.size()); }
        bool HasDistances() const { return !sqDistances.empty(); }

        // Centre, parameters, and hidden; returns the centre in the island's space.
        engine::Vector3 Init(const engine::Transform& gridTransform);
        void Hide();
        void UseLOD(int levelLOD, const IslandGrid& island);
        // Within the first distance of the centre, horizontally; false without distances.
        bool CheckInside(const engine::Transform& gridTransform, const engine::Vector3& posWS) const;
        // The distance of that level (0 when the text has none) and the centre in world space.
        float EditorGetGizmoPrms(const engine::Transform& gridTransform, int levelLOD,
                                 engine::Vector3& center) const;

    private:
        void ReadParams();
        void Activate(int idx);
    };

    struct GridCell {
        int Ix = 0, Iz = 0;
        engine::Vector3 LocalCenter;
        // Into the island's GridObjects, which do not change once the cells exist.
        std::vector<GridObject*> GridObjects;
        int updateMarker = 0;  // the refresh that last set this cell
        int crtLevelLOD = 0;

        // A level below 0 keeps the cell's own.
        void UseLOD(int levelLOD, int marker, const IslandGrid& island);
    };

    // Authored.
    std::string UnlockId;                // while not bought the island has an exclusion zone
    std::string DefaultAirportUnlockId;  // read by the free-flight configurator
    std::string NameForUI;
    float SizeGridCell = 5000;  // m
    int NumDivGrid = 6;         // cells per side; made even
    float AreaFactor = 0.3f;    // half-width of the camera's near area, cells
    float DistForceUpdateLowAlt = 500, DistForceUpdateHighAlt = 1000;  // m of camera travel
    float LOD0BelowAltitude = 3000, LOD1BelowAltitude = 5000;          // m in the island's space
    engine::Vector3 CentroidOffset;                                    // the centre from the transform
    float ApproxTotalRadius = 0;                                       // m around that centre
    engine::Ref<engine::Camera> MainCamera;  // the camera system's main camera when unset
    std::vector<GridObject> GridObjects;
    std::string NameBaseTerrainMaterial;
    std::vector<engine::Ref<engine::GameObject>> TerrainObjects;
    int EditorShowDistSpheres = 0;

    template <class V>
    void Fields(V& v) {
        v("UnlockId", UnlockId);
        v("DefaultAirportUnlockId", DefaultAirportUnlockId);
        v("NameForUI", NameForUI);
        v("SizeGridCell", SizeGridCell);
        v("NumDivGrid", NumDivGrid);
        v("AreaFactor", AreaFactor);
        v("DistForceUpdateLowAlt", DistForceUpdateLowAlt);
        v("DistForceUpdateHighAlt", DistForceUpdateHighAlt);
        v("LOD0BelowAltitude", LOD0BelowAltitude);
        v("LOD1BelowAltitude", LOD1BelowAltitude);
        v("CentroidOffset", CentroidOffset);
        v("ApproxTotalRadius", ApproxTotalRadius);
        v("MainCamera", MainCamera);
        v("GridObjects", GridObjects);
        v("NameBaseTerrainMaterial", NameBaseTerrainMaterial);
        v("TerrainObjects", TerrainObjects);
        v("EditorShowDistSpheres", EditorShowDistSpheres);
    }

    static constexpr std::string_view ObjectDetailStrMarker = "OD";
    static constexpr std::string_view BumpSuffix = "Bump";
    static constexpr std::string_view DiffuseSuffix = "Diffuse";
    static constexpr std::string_view MaterialsFolder = "Materials/";
    // Beyond the view plus the island's radius it hides, and shows again 1000 m nearer.
    static constexpr float HideHysteresis = 1000;     // m
    static constexpr float WarnBeyondStop = 2000;     // m
    static constexpr float TimeBetweenChecks = 0.3f;  // s
    static constexpr float CoefChangeForUpdate = 0.16f;
    static constexpr int LevelAll = 2;  // the least detailed level, every cell's at least

    // Results.
    engine::Vector3 LocalCamPos;  // at the last evaluation
    // During a refresh the squared level-of-detail coefficient; between refreshes the last one unsquared.
    float DistCoefSqLOD = 1;
    bool IsDistForceUpdated = false;  // during a distance-only refresh

    engine::Vector3 Centroid() const;
    bool HasExclusionZone() const { return sqRadiusExclStop > 0; }
    bool IsInitialized() const { return !gridCells.empty(); }
    bool IsShown() const { return isShown; }
    // 0 not decided yet, -1 no zone (for good).
    float SqRadiusExclStop() const { return sqRadiusExclStop; }
    float SqRadiusExclWarn() const { return sqRadiusExclWarn; }
    int CrtUpdateMarker() const { return crtUpdateMarker; }
    int CrtLODAltitude() const { return crtLODAltitude; }
    const CoordsCell& CrtCoordsCell() const { return crtCoordsCell; }
    const std::vector<GridCell>& Cells() const { return gridCells; }
    int NumGridCells() const { return numGridCells; }
    int NumDivGridOver2() const { return numDivGridOver2; }

    // Decides the exclusion zone; the world container calls it at every mission start.
    void InitOnMissionStart();
    // Swaps the terrain materials; a request before the cells exist waits for them.
    void SetMaterialsQuality(bool bump, int numSplats, int season);
    static std::string TerrainMaterialName(std::string_view baseName, int season, int numSplats, bool bump);

    GridObject* FindGridObject(std::string_view nameGridObj);
    bool CheckInsideGridObj(const GridObject& gridObj, const engine::Vector3& posWS) const;

    int GetGridCellIndex(const engine::Vector3& localPos) const;
    int GetGridCellIndex(int ix, int iz) const {
        return (ix + numDivGridOver2) + NumDivGrid * (iz + numDivGridOver2);
    }
    void GetRelativeCoords(const engine::Vector3& localPos, int& ix, int& iz) const;
    CoordsCell GetRelativeCoords(const engine::Vector3& localPos) const;
    bool AreRelativeCoordsValid(int ix, int iz) const;
    bool IsCellIndexValid(int cellIdx) const { return cellIdx >= 0 && cellIdx < numGridCells; }
    // 0 below LOD0BelowAltitude, 1 below LOD1BelowAltitude, else 2.
    int AltitudeBand(float localHeight) const;

    // The cells and objects, at the beginning of the first step; nothing once they exist.
    void OneTimeInit();
    // One frame's decision for a camera position (world space) and frame time.
    void StepForCamera(const engine::Vector3& camPosWS, float dt);

    void Awake() override;
    void Update() override;

private:
    engine::Camera* FindCamera() const;
    void HideAll();
    void FullRefresh(const CoordsCell& coords, int band, float coef);
    void DistanceRefresh(int blockRadius, float coef);
    void RefreshBlock(int ix, int iz, int radius, int levelLOD);
    void CheckInsideExclusionZone(float sqDist);

    std::vector<GridCell> gridCells;
    int numGridCells = 0;
    double SizeGridCellInv = 1.0 / 5000;
    int numDivGridOver2 = 3;
    CoordsCell crtCoordsCell{std::numeric_limits<int>::min(), std::numeric_limits<int>::min(), 0, 0, 0, 0};
    int crtLODAltitude = -1;
    float crtDistPile = 0;
    float crtTimePile = 0;
    int crtUpdateMarker = 1;
    bool isShown = true;
    float sqRadiusForHide = 0, sqRadiusForShow = 0;
    float sqRadiusExclStop = 0, sqRadiusExclWarn = 0;
    bool toSetBump = false;
    int toSetNumSplats = 3;  // what the world container always asks
    int toSetSeason = 0;
};
