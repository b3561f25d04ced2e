#!/usr/bin/env python3
"""Dresses levels 5 to 14 with the scenery models, as dress_levels.py dresses the first five: each building,
wall and ground box keeps its collider under a model made to its size, decoration gives way to props, and
night levels get lamps that light the street. Hills, dunes and far backdrops stay plain boxes.

    python3 tools/art/make_scenery.py && python3 tools/art/dress_later_levels.py

Re-running is safe (the dresser starts again from the boxes). Standard library only, deterministic."""
import os
import sys

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
from dress_levels import WARM, dress, plan_extras  # noqa: E402


def buildings(pairs, **extra):
    return [(name, "building", dict({"wall": wall}, **extra)) for name, wall in pairs]


def lamps(prefix, count, offset=(0, -3.5, 0)):
    return [("%s%d" % (prefix, i), "prop", ("lamp", offset, None)) for i in range(1, count + 1)]


PLANS = {
    5: (False, [
        ("Ground", "ground", ("paving", (0.5, 0.47, 0.42), 2.0)),
        ("SouthBuilding", "building", {"wall": "plaster_grey", "cornice": False}),
        ("NorthWing", "building", {"wall": "plaster_cream"}),
        ("WestWing", "building", {"wall": "plaster_ochre"}),
        ("EastWing", "building", {"wall": "plaster_ochre"}),
        ("Windows1", "drop", None), ("Windows2", "drop", None), ("Door", "drop", None),
        ("PlanterTree", "prop", ("tree_a", (0, -2.2, 0), None)),
    ]),
    6: (False, [
        ("Ground", "ground", ("foliage", (0.42, 0.5, 0.32), 3.0)),
        ("OfficeRoof", "building", {"wall": "concrete", "cornice": False}),
        ("Highway", "road", None),
        ("SoundWall", "wall", None),
    ] + buildings([("WarehouseA", "brick_brown"), ("WarehouseB", "concrete"), ("Tower", "plaster_grey")])
      + lamps("LampPost", 4, (0, -4, 0))),
    7: (False, [
        ("Yard", "ground", ("paving", (0.6, 0.56, 0.46), 3.0)),
        ("WallSouth", "wall", None), ("WallSouthEast", "wall", None), ("WallNorth", "wall", None),
        ("WallWest", "wall", None), ("WallEast", "wall", None),
        ("Crates", "prop", ("crates", (0, -0.6, 0), None)), ("CratesStack", "drop", None),
        ("WaterTowerLegs", "prop", ("tower", (0, -4, 0), None)), ("WaterTank", "drop", None),
        ("BarracksDoor", "drop", None), ("BarracksWindows", "drop", None), ("DepotDoor", "drop", None),
    ] + buildings([("Barracks", "plaster_ochre"), ("Depot", "concrete")])),
    8: (False, [
        ("Street", "road", None),
        ("VantageBlock", "building", {"wall": "concrete", "cornice": False}),
    ] + buildings([("BlockNorthWest", "plaster_cream"), ("BlockNorth", "concrete_dark"),
                   ("BlockNorthEast", "brick_red"), ("TowerFarEast", "concrete"), ("TowerFarWest", "plaster_grey"),
                   ("BlockWest", "brick_brown"), ("BlockEast", "plaster_ochre")])
      + [("Windows%s_%d" % (n, i), "drop", None) for n, rows in (("NW", 6), ("N", 10), ("NE", 5))
         for i in range(1, rows + 1)] + [("TowerFarEastGlass", "drop", None)]),
    9: (True, [
        ("Road", "road", None),
        ("Checkpoint", "building", {"wall": "concrete_dark", "cornice": False}),
        ("FuelDepot", "building", {"wall": "concrete"}),
        ("CheckpointWindow", "drop", None), ("CentreLine", "drop", None),
    ] + lamps("LightPole", 4) + [("Lamp%d" % i, "lamp", (WARM, 3.0, 12.0)) for i in range(1, 5)]
      + [("Pine%d" % i, "prop", ("tree_b" if i % 2 else "tree_a", (0, -5, 0), None)) for i in range(13)]),
    10: (True, [
        ("Street", "road", None),
        ("VantageTower", "building", {"wall": "concrete_dark", "cornice": False}),
    ] + buildings([("OfficeWest", "concrete"), ("Hotel", "brick_brown"), ("LowBlockCentre", "plaster_grey"),
                   ("TowerNorth", "concrete_dark"), ("TowerNorthEast", "brick_red"),
                   ("TowerNorthWest", "concrete"), ("BlockEast", "plaster_ochre"), ("BlockWest", "brick_brown")])
      + [("Lit%s_%d" % (n, i), "drop", None) for n, rows in (("OW", 6), ("H", 7), ("TN", 12), ("TNE", 10),
                                                              ("TNW", 9)) for i in range(1, rows + 1)]),
    11: (False, [
        ("CoastRoad", "road", None),
        ("VillaTerrace", "building", {"wall": "plaster_cream", "cornice": False}),
        ("SeaWall", "wall", None),
        ("Pines", "prop", ("tree_b", (0, -3, 0), None)),
        ("RoadLine", "drop", None),
    ] + buildings([("Cafe", "plaster_cream"), ("FuelStation", "concrete")])),
    12: (False, [
        ("Avenue", "road", None),
        ("SidewalkNorth", "drop", None), ("SidewalkSouth", "drop", None), ("LaneLine", "drop", None),
        ("HotelRoof", "building", {"wall": "plaster_grey", "cornice": False}),
    ] + buildings([("BankWest", "plaster_ochre"), ("StoresEast", "brick_red"), ("AlleyBackWall", "brick_brown"),
                   ("TowerFarWest", "concrete"), ("TowerFarEast", "concrete_dark"),
                   ("BlockSouthWest", "plaster_cream"), ("BlockSouthEast", "brick_brown")])
      + [("BankWindows%d" % i, "drop", None) for i in range(1, 6)]
      + [("StoreWindows%d" % i, "drop", None) for i in range(1, 4)] + lamps("StreetLamp", 5)),
    13: (True, [
        ("Street", "road", None),
        ("PavementNorth", "drop", None), ("PavementSouth", "drop", None), ("LaneLine", "drop", None),
        ("FireEscapeBlock", "building", {"wall": "brick_brown", "cornice": False}),
    ] + buildings([("BarRow", "brick_red"), ("Warehouse", "concrete_dark"), ("PoliceStation", "concrete")])
      + [("BarWindows%d" % i, "drop", None) for i in range(1, 4)]
      + lamps("StreetLight", 4) + [("StreetLamp%d" % i, "lamp", (WARM, 3.0, 12.0)) for i in range(1, 5)]),
    14: (True, [
        ("Apron", "ground", ("concrete", (0.36, 0.37, 0.36), 4.0)),
        ("WatchTower", "prop", ("tower", (0, -6, 0), None)), ("TowerRail", "drop", None),
        ("FenceNorth", "wall", None), ("FenceWest", "wall", None), ("FenceEast", "wall", None),
        ("CrateStack", "prop", ("crates", (0, -0.9, 0), None)),
        ("HangarDoor", "drop", None),
    ] + buildings([("Hangar", "concrete_dark"), ("ControlTower", "concrete"), ("Barracks", "concrete")])),
}

plan_extras.update({
    9: [("light", "CheckpointGlow", [-6, 2.5, 34], WARM, 1.5, 8.0)],
    10: [("light", "HotelSignGlow", [26, 29, 64], (1.0, 0.3, 0.5), 1.5, 10.0)],
    13: [("light", "BarGlow", [-40, 5, 45], (1.0, 0.25, 0.4), 1.5, 9.0),
         ("light", "PoliceGlow", [-40, 3.5, 23], (0.4, 0.5, 1.0), 1.2, 8.0)],
    14: [("light", "PadFlood", [24, 6, 62], (0.9, 0.95, 1.0), 2.0, 16.0),
         ("light", "ApronFlood", [0, 7, 40], (0.9, 0.95, 1.0), 2.0, 22.0)],
})


def main():
    for level, (night, plan) in sorted(PLANS.items()):
        dress(level, night, plan)
    print("levels 5-14 dressed")


if __name__ == "__main__":
    main()
