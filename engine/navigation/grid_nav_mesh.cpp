// The navigation mesh as a 2.5D grid of walkable cells, in plain C++ so every build has one (the browser
// build has no Recast or Detour). The bake voxelises the triangles into columns of solid spans, keeps the
// tops that are flat enough, high enough under whatever is above them and not at a ledge, joins
// neighbouring tops an agent can step between, pulls the edges in by the agent's radius and drops islands
// too small to matter. Queries: the nearest cell within a box, A* over the cells (diagonals only where both
// sides are open, so no corner is cut) and a string pull that keeps a corner only where the straight walk
// from the last corner is blocked.
#include <algorithm>
#include <cmath>
#include <cstdint>
#include <limits>

#include <glm/geometric.hpp>
#include <glm/trigonometric.hpp>

#include "engine/navigation/nav_mesh_backend.h"

namespace sl {
namespace {

constexpr int kNone = -1;
constexpr float kSqrt2 = 1.41421356f;
constexpr int kMaxSearchCells = 32768;   // about 60 x 60 m of open ground
constexpr float kEstimateWeight = 1.5f;  // the path search's greed (1: the shortest cell path, slowly)
constexpr int kOpenTop = 1 << 24;              // clearance above the highest span in a column
constexpr int kMinIslandCells = 8 * 8;         // smaller walkable islands are dropped
constexpr int64_t kMaxColumns = int64_t(1) << 24;  // ~1.4 km square at 0.35 m: past this the bake refuses
// Neighbour directions: -x, +z, +x, -z. A diagonal is two turns: dir d then dir (d + 1) % 4.
constexpr int kDx[4] = {-1, 0, 1, 0};
constexpr int kDz[4] = {0, 1, 0, -1};

// One solid span of a column while rasterising, in cellHeight units above the grid's floor.
struct SolidSpan {
    int smin = 0;
    int smax = 0;
    bool walkable = false;
    int next = kNone;
};

// The open space above a walkable span: its floor, the room up to the next solid span, its neighbours.
struct OpenSpan {
    int y = 0;
    int clearance = 0;
    int column = 0;
    bool walkable = true;
    int con[4] = {kNone, kNone, kNone, kNone};
    int island = kNone;  // cells of one island reach each other
};

struct Grid {
    glm::vec3 bmin{0.f};
    glm::vec3 bmax{0.f};
    int width = 0;
    int depth = 0;
    float cs = 0.f;
    float ch = 0.f;
    int climb = 0;
    int height = 0;

    int column(int x, int z) const { return x + z * width; }
    bool inside(int x, int z) const { return x >= 0 && z >= 0 && x < width && z < depth; }
};

// The cell index of a coordinate `offset` metres past the grid's edge, kept within [-1, n] before it becomes
// an int (a point far off the grid, or not a number, must not overflow the cast).
int cellOf(float offset, float cellSize, int n) {
    const float f = std::floor(offset / cellSize);
    if (!(f >= 0.f)) return -1;
    return f >= static_cast<float>(n) ? n : static_cast<int>(f);
}

bool finite(glm::vec3 v) { return std::isfinite(v.x) && std::isfinite(v.y) && std::isfinite(v.z); }

// Cuts the convex polygon `in` by the plane axis = value, keeping the side below (keepBelow) or above.
void clipPolygon(const std::vector<glm::vec3>& in, int axis, float value, bool keepBelow, std::vector<glm::vec3>& out) {
    out.clear();
    const size_t n = in.size();
    for (size_t i = 0; i < n; ++i) {
        const glm::vec3& a = in[i];
        const glm::vec3& b = in[(i + 1) % n];
        const float da = keepBelow ? value - a[axis] : a[axis] - value;
        const float db = keepBelow ? value - b[axis] : b[axis] - value;
        if (da >= 0.f) out.push_back(a);
        if ((da >= 0.f) != (db >= 0.f)) out.push_back(a + (b - a) * (da / (da - db)));
    }
}

class Rasteriser {
public:
    explicit Rasteriser(const Grid& grid) : g_(grid), heads_(static_cast<size_t>(grid.width) * grid.depth, kNone) {}

    void triangle(glm::vec3 a, glm::vec3 b, glm::vec3 c, bool walkable) {
        const glm::vec3 lo = glm::min(a, glm::min(b, c));
        const glm::vec3 hi = glm::max(a, glm::max(b, c));
        if (hi.x < g_.bmin.x || hi.z < g_.bmin.z || lo.x > g_.bmax.x || lo.z > g_.bmax.z) return;
        if (hi.y < g_.bmin.y || lo.y > g_.bmax.y) return;
        const int z0 = std::clamp(cellOf(lo.z - g_.bmin.z, g_.cs, g_.depth), 0, g_.depth - 1);
        const int z1 = std::clamp(cellOf(hi.z - g_.bmin.z, g_.cs, g_.depth), 0, g_.depth - 1);
        tri_ = {a, b, c};
        for (int z = z0; z <= z1; ++z) {
            const float zLo = g_.bmin.z + z * g_.cs;
            clipPolygon(tri_, 2, zLo, false, tmp_);
            clipPolygon(tmp_, 2, zLo + g_.cs, true, row_);
            if (row_.size() < 3) continue;
            float rowLo = row_[0].x, rowHi = row_[0].x;
            for (const glm::vec3& v : row_) rowLo = std::min(rowLo, v.x), rowHi = std::max(rowHi, v.x);
            const int x0 = std::clamp(cellOf(rowLo - g_.bmin.x, g_.cs, g_.width), 0, g_.width - 1);
            const int x1 = std::clamp(cellOf(rowHi - g_.bmin.x, g_.cs, g_.width), 0, g_.width - 1);
            for (int x = x0; x <= x1; ++x) {
                const float xLo = g_.bmin.x + x * g_.cs;
                clipPolygon(row_, 0, xLo, false, tmp_);
                clipPolygon(tmp_, 0, xLo + g_.cs, true, cell_);
                if (cell_.size() < 3) continue;
                float yLo = cell_[0].y, yHi = cell_[0].y;
                for (const glm::vec3& v : cell_) yLo = std::min(yLo, v.y), yHi = std::max(yHi, v.y);
                yLo -= g_.bmin.y;
                yHi -= g_.bmin.y;
                const float top = g_.bmax.y - g_.bmin.y;
                if (yHi < 0.f || yLo > top) continue;
                yLo = std::max(yLo, 0.f);
                yHi = std::min(yHi, top);
                const int smin = static_cast<int>(std::floor(yLo / g_.ch));
                const int smax = std::max(static_cast<int>(std::ceil(yHi / g_.ch)), smin + 1);
                add(g_.column(x, z), smin, smax, walkable);
            }
        }
    }

    // A span joins the ones it overlaps; the merged top is walkable when a walkable surface reaches
    // within a step of it (a floor under a thin solid lid stays walkable).
    void add(int column, int smin, int smax, bool walkable) {
        SolidSpan s{smin, smax, walkable, kNone};
        int prev = kNone;
        int cur = heads_[column];
        while (cur != kNone) {
            SolidSpan& c = spans_[cur];
            if (c.smin > s.smax) break;
            if (c.smax < s.smin) {
                prev = cur;
                cur = c.next;
                continue;
            }
            s.smin = std::min(s.smin, c.smin);
            s.smax = std::max(s.smax, c.smax);
            if (std::abs(s.smax - c.smax) <= g_.climb) s.walkable = s.walkable || c.walkable;
            cur = c.next;  // `c` is dropped from the column
        }
        s.next = cur;
        spans_.push_back(s);
        const int index = static_cast<int>(spans_.size()) - 1;
        if (prev == kNone)
            heads_[column] = index;
        else
            spans_[prev].next = index;
    }

    const Grid& g_;
    std::vector<int> heads_;
    std::vector<SolidSpan> spans_;

private:
    std::vector<glm::vec3> tri_, tmp_, row_, cell_;
};

// Low kerbs and steps lying on walkable ground become walkable; walkable tops at a drop or on a slope
// steeper than a step, and tops without room to stand, do not.
void filterSpans(Rasteriser& r, const Grid& g) {
    auto& spans = r.spans_;
    for (int head : r.heads_) {
        bool belowWalkable = false;
        int belowTop = 0;
        for (int i = head; i != kNone; i = spans[i].next) {
            const bool walkable = spans[i].walkable;
            if (!walkable && belowWalkable && std::abs(spans[i].smax - belowTop) <= g.climb) spans[i].walkable = true;
            belowWalkable = walkable;
            belowTop = spans[i].smax;
        }
    }
    auto topOf = [&](int i) { return spans[i].next == kNone ? kOpenTop : spans[spans[i].next].smin; };
    std::vector<char> ledge(spans.size(), 0);
    for (int z = 0; z < g.depth; ++z) {
        for (int x = 0; x < g.width; ++x) {
            for (int i = r.heads_[g.column(x, z)]; i != kNone; i = spans[i].next) {
                if (!spans[i].walkable) continue;
                const int bot = spans[i].smax;
                const int top = topOf(i);
                int lowestDrop = kOpenTop;
                int reachLo = bot, reachHi = bot;
                for (int d = 0; d < 4; ++d) {
                    const int nx = x + kDx[d], nz = z + kDz[d];
                    if (!g.inside(nx, nz)) {
                        lowestDrop = std::min(lowestDrop, -g.climb - bot);
                        continue;
                    }
                    const int first = r.heads_[g.column(nx, nz)];
                    // The open space under the neighbour's lowest span reaches down past the grid.
                    const int underTop = first == kNone ? kOpenTop : spans[first].smin;
                    if (std::min(top, underTop) - std::max(bot, -g.climb) > g.height)
                        lowestDrop = std::min(lowestDrop, -g.climb - bot);
                    for (int n = first; n != kNone; n = spans[n].next) {
                        const int nbot = spans[n].smax;
                        if (std::min(top, topOf(n)) - std::max(bot, nbot) <= g.height) continue;
                        lowestDrop = std::min(lowestDrop, nbot - bot);
                        if (std::abs(nbot - bot) <= g.climb) reachLo = std::min(reachLo, nbot), reachHi = std::max(reachHi, nbot);
                    }
                }
                if (lowestDrop < -g.climb || reachHi - reachLo > g.climb) ledge[i] = 1;
            }
        }
    }
    for (int head : r.heads_) {
        for (int i = head; i != kNone; i = spans[i].next) {
            if (ledge[i] || topOf(i) - spans[i].smax < g.height) spans[i].walkable = false;
        }
    }
}

// A cell waiting in the path search; the heap's top is the least estimate, then the greatest cost so far.
struct OpenEntry {
    float estimate;
    float cost;
    int cell;
    bool operator<(const OpenEntry& o) const {
        if (estimate != o.estimate) return estimate > o.estimate;
        if (cost != o.cost) return cost < o.cost;
        return cell > o.cell;
    }
};

class GridNavMesh final : public NavMeshBackend {
public:
    bool bake(const NavGeometry& geometry, const NavBakeSettings& settings, std::string& error) override;
    bool hasMesh() const override { return !cells_.empty(); }
    int polygonCount() const override { return static_cast<int>(cells_.size()); }
    bool nearestPoint(glm::vec3 point, glm::vec3 halfExtents, glm::vec3& out) const override;
    bool findPath(glm::vec3 from, glm::vec3 to, std::vector<glm::vec3>& corners) const override;

private:
    int nearestCell(glm::vec3 point, glm::vec3 halfExtents, glm::vec3& on) const;
    glm::vec3 centre(int cell) const;
    glm::vec3 clampInto(int cell, glm::vec3 p, float inset) const;
    int neighbour(int cell, int d) const { return cells_[cell].con[d]; }
    int diagonal(int cell, int d) const;
    bool walkClear(int fromCell, glm::vec3 from, int toCell, glm::vec3 to) const;
    void buildCells(std::vector<OpenSpan>& open, const std::vector<int>& columnFirst);

    Grid grid_;
    std::vector<OpenSpan> cells_;           // walkable cells only; OpenSpan::con index into cells_
    std::vector<int> columnFirst_;          // first cell of each column (cells of a column are consecutive)
    std::vector<int> columnCount_;
    // Scratch for the path search, kept between queries so a query allocates nothing once warmed up.
    mutable std::vector<float> cost_;
    mutable std::vector<int> parent_;
    mutable std::vector<uint32_t> seen_;
    mutable std::vector<uint32_t> closed_;
    mutable std::vector<OpenEntry> open_;
    mutable uint32_t stamp_ = 0;
};

bool GridNavMesh::bake(const NavGeometry& geometry, const NavBakeSettings& s, std::string& error) {
    cells_.clear();
    columnFirst_.clear();
    columnCount_.clear();
    if (geometry.empty()) {
        error = "no static geometry to walk on";
        return false;
    }
    Grid g;
    g.cs = s.cellSize;
    g.ch = s.cellHeight;
    if (!(g.cs > 0.f) || !(g.ch > 0.f)) {
        error = "the cell size and cell height must be positive";
        return false;
    }
    bool any = false;
    for (const glm::vec3& v : geometry.vertices) {
        if (!finite(v)) continue;
        g.bmin = any ? glm::min(g.bmin, v) : v;
        g.bmax = any ? glm::max(g.bmax, v) : v;
        any = true;
    }
    if (!any) {
        error = "no static geometry to walk on";
        return false;
    }
    if (s.clipToArea) {
        g.bmin.x = std::max(g.bmin.x, s.areaMin.x);
        g.bmin.z = std::max(g.bmin.z, s.areaMin.y);
        g.bmax.x = std::min(g.bmax.x, s.areaMax.x);
        g.bmax.z = std::min(g.bmax.z, s.areaMax.y);
        if (g.bmin.x >= g.bmax.x || g.bmin.z >= g.bmax.z) {
            error = "no static geometry near the agents";
            return false;
        }
    }
    const double columns = std::ceil(double(g.bmax.x - g.bmin.x) / g.cs) * std::ceil(double(g.bmax.z - g.bmin.z) / g.cs);
    if (!std::isfinite(columns) || columns > double(kMaxColumns) ||
        double(g.bmax.y - g.bmin.y) / g.ch >= double(kOpenTop)) {
        error = "the area to bake is too large for the navigation grid";
        return false;
    }
    g.width = std::max(1, static_cast<int>((g.bmax.x - g.bmin.x) / g.cs + 0.5f));
    g.depth = std::max(1, static_cast<int>((g.bmax.z - g.bmin.z) / g.cs + 0.5f));
    g.climb = static_cast<int>(std::floor(s.agentMaxClimb / g.ch));
    g.height = static_cast<int>(std::ceil(s.agentHeight / g.ch));
    const int radius = static_cast<int>(std::ceil(s.agentRadius / g.cs));
    const float minUp = std::cos(glm::radians(s.agentMaxSlope));

    Rasteriser raster(g);
    const size_t nverts = geometry.vertices.size();
    for (size_t i = 0; i + 2 < geometry.indices.size(); i += 3) {
        const uint32_t ia = geometry.indices[i], ib = geometry.indices[i + 1], ic = geometry.indices[i + 2];
        if (ia >= nverts || ib >= nverts || ic >= nverts) continue;
        const glm::vec3 a = geometry.vertices[ia], b = geometry.vertices[ib], c = geometry.vertices[ic];
        if (!finite(a) || !finite(b) || !finite(c)) continue;  // a broken collider is left out, not baked in
        const glm::vec3 n = glm::cross(b - a, c - a);
        const float len = glm::length(n);
        raster.triangle(a, b, c, len > 0.f && n.y / len > minUp);
    }
    filterSpans(raster, g);

    // The open spaces over walkable tops, column by column, and which neighbours an agent can step to.
    std::vector<OpenSpan> open;
    std::vector<int> columnFirst(static_cast<size_t>(g.width) * g.depth + 1, 0);
    for (size_t col = 0; col + 1 < columnFirst.size(); ++col) {
        columnFirst[col] = static_cast<int>(open.size());
        for (int i = raster.heads_[col]; i != kNone; i = raster.spans_[i].next) {
            const SolidSpan& sp = raster.spans_[i];
            if (!sp.walkable) continue;
            const int top = sp.next == kNone ? kOpenTop : raster.spans_[sp.next].smin;
            OpenSpan o;
            o.y = sp.smax;
            o.clearance = top - sp.smax;
            o.column = static_cast<int>(col);
            open.push_back(o);
        }
    }
    columnFirst.back() = static_cast<int>(open.size());
    for (int z = 0; z < g.depth; ++z) {
        for (int x = 0; x < g.width; ++x) {
            const int col = g.column(x, z);
            for (int i = columnFirst[col]; i < columnFirst[col + 1]; ++i) {
                for (int d = 0; d < 4; ++d) {
                    const int nx = x + kDx[d], nz = z + kDz[d];
                    if (!g.inside(nx, nz)) continue;
                    const int ncol = g.column(nx, nz);
                    for (int n = columnFirst[ncol]; n < columnFirst[ncol + 1]; ++n) {
                        const int bot = std::max(open[i].y, open[n].y);
                        const int top = std::min(open[i].y + open[i].clearance, open[n].y + open[n].clearance);
                        if (top - bot >= g.height && std::abs(open[n].y - open[i].y) <= g.climb) {
                            open[i].con[d] = n;
                            break;
                        }
                    }
                }
            }
        }
    }

    // Erosion: a chamfer distance (2 straight, 3 diagonal) from the edge of the walkable ground; cells
    // nearer the edge than the agent's radius are given up, so a path keeps its agent off the walls.
    const int n = static_cast<int>(open.size());
    std::vector<int> dist(static_cast<size_t>(n), std::numeric_limits<int>::max() / 2);
    for (int i = 0; i < n; ++i) {
        for (int d = 0; d < 4; ++d)
            if (open[i].con[d] == kNone) dist[i] = 0;
    }
    auto relax = [&](int i, int d, int e) {
        const int a = open[i].con[d];
        if (a == kNone) return;
        dist[i] = std::min(dist[i], dist[a] + 2);
        const int aa = open[a].con[e];
        if (aa != kNone) dist[i] = std::min(dist[i], dist[aa] + 3);
    };
    for (int col = 0; col < g.width * g.depth; ++col) {
        for (int i = columnFirst[col]; i < columnFirst[col + 1]; ++i) relax(i, 0, 3), relax(i, 3, 2);
    }
    for (int col = g.width * g.depth - 1; col >= 0; --col) {
        for (int i = columnFirst[col]; i < columnFirst[col + 1]; ++i) relax(i, 2, 1), relax(i, 1, 0);
    }
    for (int i = 0; i < n; ++i)
        if (dist[i] < radius * 2) open[i].walkable = false;

    grid_ = g;
    buildCells(open, columnFirst);
    if (cells_.empty()) {
        error = "nothing walkable in the static geometry";
        return false;
    }
    return true;
}

// Keeps the walkable spans of islands big enough to matter, renumbered into cells_.
void GridNavMesh::buildCells(std::vector<OpenSpan>& open, const std::vector<int>& columnFirst) {
    const int n = static_cast<int>(open.size());
    auto linked = [&](int i, int d) {
        const int a = open[i].con[d];
        return a != kNone && open[a].walkable ? a : kNone;
    };
    std::vector<int> island(static_cast<size_t>(n), kNone);
    std::vector<int> stack, members;
    for (int seed = 0; seed < n; ++seed) {
        if (!open[seed].walkable || island[seed] != kNone) continue;
        members.clear();
        stack.assign(1, seed);
        island[seed] = seed;
        while (!stack.empty()) {
            const int i = stack.back();
            stack.pop_back();
            members.push_back(i);
            for (int d = 0; d < 4; ++d) {
                const int a = linked(i, d);
                if (a != kNone && island[a] == kNone) island[a] = seed, stack.push_back(a);
            }
        }
        if (static_cast<int>(members.size()) < kMinIslandCells)
            for (int i : members) open[i].walkable = false;
    }
    std::vector<int> renumber(static_cast<size_t>(n), kNone);
    const int columns = static_cast<int>(columnFirst.size()) - 1;
    columnFirst_.assign(static_cast<size_t>(columns), 0);
    columnCount_.assign(static_cast<size_t>(columns), 0);
    for (int col = 0; col < columns; ++col) {
        columnFirst_[col] = static_cast<int>(cells_.size());
        for (int i = columnFirst[col]; i < columnFirst[col + 1]; ++i) {
            if (!open[i].walkable) continue;
            renumber[i] = static_cast<int>(cells_.size());
            cells_.push_back(open[i]);
        }
        columnCount_[col] = static_cast<int>(cells_.size()) - columnFirst_[col];
    }
    for (OpenSpan& c : cells_) {
        for (int& con : c.con) con = con == kNone ? kNone : renumber[con];
    }
    int islands = 0;
    for (int seed = 0; seed < static_cast<int>(cells_.size()); ++seed) {
        if (cells_[seed].island != kNone) continue;
        cells_[seed].island = islands;
        stack.assign(1, seed);
        while (!stack.empty()) {
            const int i = stack.back();
            stack.pop_back();
            for (int con : cells_[i].con) {
                if (con != kNone && cells_[con].island == kNone) cells_[con].island = islands, stack.push_back(con);
            }
        }
        ++islands;
    }
    cost_.assign(cells_.size(), 0.f);
    parent_.assign(cells_.size(), kNone);
    seen_.assign(cells_.size(), 0);
    closed_.assign(cells_.size(), 0);
    stamp_ = 0;
}

glm::vec3 GridNavMesh::centre(int cell) const {
    const int col = cells_[cell].column;
    const int x = col % grid_.width, z = col / grid_.width;
    return {grid_.bmin.x + (x + 0.5f) * grid_.cs, grid_.bmin.y + cells_[cell].y * grid_.ch,
            grid_.bmin.z + (z + 0.5f) * grid_.cs};
}

// `p` moved horizontally into the cell's square (`inset` inside its edges), at the cell's floor.
glm::vec3 GridNavMesh::clampInto(int cell, glm::vec3 p, float inset) const {
    const glm::vec3 c = centre(cell);
    const float half = grid_.cs * 0.5f - inset;
    return {std::clamp(p.x, c.x - half, c.x + half), c.y, std::clamp(p.z, c.z - half, c.z + half)};
}

int GridNavMesh::diagonal(int cell, int d) const {
    const int e = (d + 1) % 4;
    const int a = neighbour(cell, d), b = neighbour(cell, e);
    if (a == kNone || b == kNone) return kNone;
    const int viaA = neighbour(a, e), viaB = neighbour(b, d);
    return viaA != kNone && viaA == viaB ? viaA : kNone;
}

int GridNavMesh::nearestCell(glm::vec3 p, glm::vec3 he, glm::vec3& on) const {
    if (cells_.empty()) return kNone;
    const Grid& g = grid_;
    if (!finite(p) || !finite(he)) return kNone;
    const int x0 = std::max(0, cellOf(p.x - he.x - g.bmin.x, g.cs, g.width));
    const int x1 = std::min(g.width - 1, cellOf(p.x + he.x - g.bmin.x, g.cs, g.width));
    const int z0 = std::max(0, cellOf(p.z - he.z - g.bmin.z, g.cs, g.depth));
    const int z1 = std::min(g.depth - 1, cellOf(p.z + he.z - g.bmin.z, g.cs, g.depth));
    int best = kNone;
    float bestDist = std::numeric_limits<float>::max();
    const float climb = g.climb * g.ch;
    for (int z = z0; z <= z1; ++z) {
        for (int x = x0; x <= x1; ++x) {
            const int col = g.column(x, z);
            for (int c = columnFirst_[col]; c < columnFirst_[col] + columnCount_[col]; ++c) {
                const glm::vec3 q = clampInto(c, p, 0.f);
                if (q.y < p.y - he.y || q.y > p.y + he.y) continue;
                // Standing over a cell, a floor within a step counts as right here.
                const bool over = q.x == p.x && q.z == p.z;
                const float dy = over ? std::max(0.f, std::abs(p.y - q.y) - climb) : 0.f;
                const float d = over ? dy * dy : glm::dot(q - p, q - p);
                if (d < bestDist) bestDist = d, best = c, on = q;
            }
        }
    }
    return best;
}

bool GridNavMesh::nearestPoint(glm::vec3 point, glm::vec3 halfExtents, glm::vec3& out) const {
    return nearestCell(point, halfExtents, out) != kNone;
}

// Whether an agent can walk the straight line between two points in their cells, cell to neighbouring
// cell all the way; through a grid corner both sides must be open.
bool GridNavMesh::walkClear(int fromCell, glm::vec3 from, int toCell, glm::vec3 to) const {
    const float cs = grid_.cs;
    const float dx = to.x - from.x, dz = to.z - from.z;
    const int stepX = dx > 0.f ? 1 : -1, stepZ = dz > 0.f ? 1 : -1;
    const glm::vec3 c = centre(fromCell);
    const float inf = std::numeric_limits<float>::infinity();
    // Parameter t along the line (0 at `from`, 1 at `to`) at which the next x and z cell edges are crossed.
    float tNextX = dx == 0.f ? inf : ((c.x + stepX * cs * 0.5f) - from.x) / dx;
    float tNextZ = dz == 0.f ? inf : ((c.z + stepZ * cs * 0.5f) - from.z) / dz;
    const float tStepX = dx == 0.f ? inf : cs / std::abs(dx);
    const float tStepZ = dz == 0.f ? inf : cs / std::abs(dz);
    const int dirX = stepX > 0 ? 2 : 0, dirZ = stepZ > 0 ? 1 : 3;
    const int toCol = cells_[toCell].column;
    int cell = fromCell;
    const int limit = static_cast<int>(std::abs(dx) / cs + std::abs(dz) / cs) + 4;
    for (int steps = 0; cells_[cell].column != toCol; ++steps) {
        if (steps > limit) return false;
        constexpr float kTie = 1e-5f;
        if (std::abs(tNextX - tNextZ) < kTie) {
            const int a = neighbour(cell, dirX), b = neighbour(cell, dirZ);
            if (a == kNone || b == kNone) return false;
            const int viaA = neighbour(a, dirZ), viaB = neighbour(b, dirX);
            if (viaA == kNone || viaA != viaB) return false;
            cell = viaA;
            tNextX += tStepX;
            tNextZ += tStepZ;
        } else if (tNextX < tNextZ) {
            cell = neighbour(cell, dirX);
            tNextX += tStepX;
        } else {
            cell = neighbour(cell, dirZ);
            tNextZ += tStepZ;
        }
        if (cell == kNone) return false;
    }
    return cell == toCell;
}

bool GridNavMesh::findPath(glm::vec3 from, glm::vec3 to, std::vector<glm::vec3>& corners) const {
    corners.clear();
    const glm::vec3 search(2.f, 4.f, 2.f);
    glm::vec3 start, end;
    const int startCell = nearestCell(from, search, start);
    int endCell = startCell == kNone ? kNone : nearestCell(to, search, end);
    if (endCell == kNone) return false;
    if (cells_[endCell].island != cells_[startCell].island) {
        // Out of reach: the path goes to the cell of the start's island nearest to the goal instead.
        const int island = cells_[startCell].island;
        float nearest = std::numeric_limits<float>::max();
        for (int c = 0; c < static_cast<int>(cells_.size()); ++c) {
            if (cells_[c].island != island) continue;
            const glm::vec3 q = clampInto(c, end, 0.f);
            const float d = glm::dot(q - end, q - end);
            if (d < nearest) nearest = d, endCell = c;
        }
        end = clampInto(endCell, end, 0.f);
    }

    // A* from the start cell to the goal's; should the search reach its limit first, the path ends in the
    // searched cell nearest to the goal.
    if (++stamp_ == 0) {
        std::fill(seen_.begin(), seen_.end(), 0u);
        std::fill(closed_.begin(), closed_.end(), 0u);
        stamp_ = 1;
    }
    // The estimate is the octile distance to the goal's cell (exact on open ground) weighted by
    // kEstimateWeight, and of two equal estimates the one further along goes first: the search heads for the
    // goal instead of flooding the ground in front of every wall. The cell path may then be a little longer
    // than the shortest; the string pull below takes out nearly all of it (an 80 m walk across a yard of
    // crates: 20 times fewer cells searched, and the pulled path no longer). A goal out of reach would have
    // the search flood all the ground it can reach: it stops after kMaxSearchCells, as near the goal as it got.
    const int width = grid_.width;
    const int endX = cells_[endCell].column % width, endZ = cells_[endCell].column / width;
    auto estimate = [&](int cell) {
        const int dx = std::abs(cells_[cell].column % width - endX), dz = std::abs(cells_[cell].column / width - endZ);
        return grid_.cs * (static_cast<float>(std::max(dx, dz)) + (kSqrt2 - 1.f) * static_cast<float>(std::min(dx, dz)));
    };
    std::vector<OpenEntry>& open = open_;
    open.clear();
    auto reach = [&](int cell, int via, float cost) {
        if (closed_[cell] == stamp_ || (seen_[cell] == stamp_ && cost_[cell] <= cost)) return;
        seen_[cell] = stamp_;
        cost_[cell] = cost;
        parent_[cell] = via;
        open.push_back({cost + kEstimateWeight * estimate(cell), cost, cell});
        std::push_heap(open.begin(), open.end());
    };
    reach(startCell, kNone, 0.f);
    int best = startCell;
    float bestDist = std::numeric_limits<float>::max();
    int searched = 0;
    while (!open.empty()) {
        std::pop_heap(open.begin(), open.end());
        const int cell = open.back().cell;
        open.pop_back();
        if (closed_[cell] == stamp_) continue;
        closed_[cell] = stamp_;
        const glm::vec3 q = clampInto(cell, end, 0.f);
        const float d = glm::dot(q - end, q - end);
        if (d < bestDist || cell == endCell) bestDist = d, best = cell;
        if (cell == endCell || ++searched >= kMaxSearchCells) break;
        const glm::vec3 here = centre(cell);
        for (int dir = 0; dir < 4; ++dir) {
            if (const int a = neighbour(cell, dir); a != kNone) reach(a, cell, cost_[cell] + glm::distance(here, centre(a)));
            if (const int a = diagonal(cell, dir); a != kNone) reach(a, cell, cost_[cell] + glm::distance(here, centre(a)));
        }
    }
    const glm::vec3 target = best == endCell ? end : clampInto(best, end, 0.f);
    std::vector<int> cells;
    for (int c = best; c != kNone; c = parent_[c]) cells.push_back(c);
    std::reverse(cells.begin(), cells.end());

    // String pull: from each corner, walk on while the straight line to the next waypoint (cell centres,
    // then the target) stays clear; where it stops being clear, the last clear waypoint is a corner.
    // The line tests use points a hair inside their cells so an end on a cell edge belongs to its cell.
    const float inset = grid_.cs * 1e-3f;
    auto waypoint = [&](size_t k) { return k + 1 == cells.size() ? target : (k == 0 ? start : centre(cells[k])); };
    auto push = [&](glm::vec3 p) {
        if (corners.empty() || glm::dot(corners.back() - p, corners.back() - p) > 1e-8f) corners.push_back(p);
    };
    push(start);
    size_t anchor = 0;
    glm::vec3 anchorPoint = start;
    for (size_t k = 1; k < cells.size(); ++k) {
        const glm::vec3 a = clampInto(cells[anchor], anchorPoint, inset);
        const glm::vec3 b = clampInto(cells[k], waypoint(k), inset);
        if (walkClear(cells[anchor], a, cells[k], b)) continue;
        anchor = k - 1;
        anchorPoint = waypoint(anchor);
        push(anchorPoint);
    }
    push(target);
    return true;
}

}  // namespace

std::unique_ptr<NavMeshBackend> makeGridNavMesh() { return std::make_unique<GridNavMesh>(); }

}  // namespace sl
