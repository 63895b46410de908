#!/usr/bin/env python3
"""Writes the "boba buddy" character templates and their materials:

  assets/templates/Characters/BobaBuddy.json         the animated rig
  assets/templates/Characters/BobaBuddyJumper.json   a rig with the jump timer
  assets/templates/Characters/BobaBuddyRagdoll.json  an animated twin and the
                                                     ragdoll that copies it

One table of parts below gives both the rig's meshes and the ragdoll's
bodies, colliders and joints, so the two always match. The clips live in
assets/animations/BobaBuddy.json (written by hand). Run this after changing
the table; never edit the generated files."""

import os
import sys

sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "levels"))
import gen_common  # noqa: E402
from gen_common import write_json  # noqa: E402  (the levels' writer: same folder, same layout)


MATERIALS = {
    "BuddyTea": {"kind": "lit", "colors": {"_Color": "#e9c49a", "_FresnelColor": "#fff1dc"}, "glossiness": 0.35},
    "BuddyPearl": {"kind": "lit", "colors": {"_Color": "#4a2a22", "_FresnelColor": "#b07d68"}, "glossiness": 0.9},
    "BuddyTaro": {"kind": "lit", "colors": {"_Color": "#c9aef0", "_FresnelColor": "#f3eaff"}, "glossiness": 0.35},
    "BuddyLimb": {"kind": "lit", "colors": {"_Color": "#c98f62", "_FresnelColor": "#ffd9b8"}, "glossiness": 0.3},
    "BuddyEye": {"kind": "flat", "colors": {"_Color": "#fffdf8"}},
    "BuddyPupil": {"kind": "flat", "colors": {"_Color": "#1c0f0c"}},
    "BuddyCheek": {"kind": "flat", "colors": {"_Color": "#ff9cb4"}},
    "BuddyStraw": {"kind": "lit", "colors": {"_Color": "#ff6f9a", "_FresnelColor": "#ffd0de"}, "glossiness": 0.5},
}

# The skeleton. Each part is an object at its pivot (shoulder, hip, neck),
# relative to its parent part; its mesh hangs from the pivot.
#   name: (parent, pivot, rest rotation (Euler degrees), mesh, mesh centre, mesh scale, material)
# Capsule and cylinder meshes are 2 units tall and 1 across; spheres 1 across.
BODY_HEIGHT = 0.95  # the body's pivot above the feet
PARTS = [
    ("Body", None, [0, BODY_HEIGHT, 0], [0, 0, 0], "Capsule", [0, 0, 0], [0.72, 0.5, 0.62], "BuddyTea"),
    ("Head", "Body", [0, 0.42, 0], [0, 0, 0], "Sphere", [0, 0.3, 0], [0.72, 0.72, 0.72], "BuddyPearl"),
    ("ArmL", "Body", [-0.36, 0.24, 0], [0, 0, -15], "Capsule", [0, -0.27, 0], [0.18, 0.27, 0.18], "BuddyLimb"),
    ("ArmR", "Body", [0.36, 0.24, 0], [0, 0, 15], "Capsule", [0, -0.27, 0], [0.18, 0.27, 0.18], "BuddyLimb"),
    ("LegL", "Body", [-0.17, -0.36, 0], [0, 0, 0], "Capsule", [0, -0.28, 0], [0.21, 0.3, 0.21], "BuddyLimb"),
    ("LegR", "Body", [0.17, -0.36, 0], [0, 0, 0], "Capsule", [0, -0.28, 0], [0.21, 0.3, 0.21], "BuddyLimb"),
]

# The face sits on the head's front (the -z side, toward the camera).
HEAD_RADIUS = 0.36
FACE = [
    ("EyeL", [-0.13, 0.33, -0.34], 0.19, "BuddyEye"),
    ("PupilL", [-0.12, 0.32, -0.355], 0.1, "BuddyPupil"),
    ("EyeR", [0.13, 0.33, -0.34], 0.19, "BuddyEye"),
    ("PupilR", [0.12, 0.32, -0.355], 0.1, "BuddyPupil"),
    ("CheekL", [-0.23, 0.2, -0.265], 0.1, "BuddyCheek"),
    ("CheekR", [0.23, 0.2, -0.265], 0.1, "BuddyCheek"),
]

# The ragdoll: mass, collider, and the joint's axes and limits per part.
# The primary axis is the body's z, so the joint's x angle is the swing in
# the picture plane; y turns a limb about itself, z swings it toward or away
# from the camera.
RAGDOLL = {
    "Body": {"mass": 3.0, "collider": ("Capsule", [0, 0, 0], 0.32, 1.0)},
    "Head": {"mass": 0.8, "collider": ("Sphere", [0, 0.3, 0], HEAD_RADIUS, None),
             "limits": {"x": [-35, 35], "y": 45, "z": 30}},
    "ArmL": {"mass": 0.3, "collider": ("Capsule", [0, -0.27, 0], 0.09, 0.54),
             "limits": {"x": [-165, 45], "y": 20, "z": 60}},
    "ArmR": {"mass": 0.3, "collider": ("Capsule", [0, -0.27, 0], 0.09, 0.54),
             "limits": {"x": [-45, 165], "y": 20, "z": 60}},
    "LegL": {"mass": 0.5, "collider": ("Capsule", [0, -0.28, 0], 0.105, 0.6),
             "limits": {"x": [-40, 40], "y": 10, "z": 70}},
    "LegR": {"mass": 0.5, "collider": ("Capsule", [0, -0.28, 0], 0.105, 0.6),
             "limits": {"x": [-40, 40], "y": 10, "z": 70}},
}
JOINT_AXIS = [0, 0, 1]
JOINT_SECONDARY = [0, 1, 0]
SPRING = 1500
DAMPER = 50


def mesh_child(oid, name, mesh, centre, scale, material):
    return {"id": oid, "name": name, "position": centre, "scale": scale,
            "components": [{"type": "MeshRenderer", "mesh": mesh, "material": {"material": material}}]}


def face_children():
    return [mesh_child(n.lower(), n, "Disc", p, [s, s, 1], m) for n, p, s, m in FACE] + [
        {"id": "straw", "name": "Straw", "position": [0.1, 0.74, 0.02], "rotation": [0, 0, -14],
         "scale": [0.07, 0.2, 0.07],
         "components": [{"type": "MeshRenderer", "mesh": "Cylinder", "material": {"material": "BuddyStraw"}}]}]


def part_object(name, parent_of, components_for):
    _, _, pivot, rest, mesh, centre, scale, material = next(p for p in PARTS if p[0] == name)
    children = [mesh_child(name.lower() + "Mesh", name + " Mesh", mesh, centre, scale, material)]
    if name == "Head":
        children += face_children()
    children += [part_object(p[0], parent_of, components_for) for p in PARTS if p[1] == name]
    o = {"id": name.lower(), "name": name, "position": pivot, "children": children}
    if any(rest):
        o["rotation"] = rest
    comps = components_for(name)
    if comps:
        o["components"] = comps
    return o


def buddy_template():
    root = {"id": "buddy", "name": "BobaBuddy",
            "components": [
                {"type": "Animator", "controller": {"animation": "BobaBuddy"}},
                {"type": "AnimationManager", "c_Anim": {"ref": "buddy"}}],
            "children": [part_object("Body", None, lambda n: [])]}
    return {"root": root}


def jumper_template():
    root = {"id": "jumper", "name": "BobaBuddyJumper",
            "components": [
                {"type": "AnimationManager", "c_Anim": {"ref": "rig"}},
                {"type": "EnemyController"}],
            "children": [{"template": "Characters/BobaBuddy", "id": "rig", "name": "Rig"}]}
    return {"root": root}


def collider(spec):
    kind, centre, radius, height = spec
    if kind == "Sphere":
        return {"type": "SphereCollider", "center": centre, "radius": radius}
    return {"type": "CapsuleCollider", "center": centre, "radius": radius, "height": height}


def ragdoll_components(name):
    r = RAGDOLL[name]
    parent = next(p[1] for p in PARTS if p[0] == name)
    comps = [{"type": "Rigidbody", "mass": r["mass"], "angularDrag": 0.5}, collider(r["collider"])]
    joint = {"type": "ConfigurableJoint", "axis": JOINT_AXIS, "secondaryAxis": JOINT_SECONDARY,
             "spring": SPRING, "damper": DAMPER}
    if parent is None:
        # The body hangs at its pivot from the ragdoll's kinematic anchor
        # and turns as the twin's body does; it carries no weight.
        comps[0]["useGravity"] = False
        joint["connectedBody"] = {"ref": "anchor"}
    else:
        lim = r["limits"]
        joint.update({"connectedBody": {"ref": parent.lower()},
                      "angularXMotion": "Limited", "lowAngularXLimit": lim["x"][0], "highAngularXLimit": lim["x"][1],
                      "angularYMotion": "Limited", "angularYLimit": lim["y"],
                      "angularZMotion": "Limited", "angularZLimit": lim["z"]})
    comps.append(joint)
    comps.append({"type": "CopyMotion", "c_TargetLimb": {"ref": "twin/" + name.lower()}})
    return comps


def flat_part(name, components):
    """A ragdoll part placed directly under the ragdoll's anchor: bodies
    nested under moving bodies would be carried along by their parents."""
    part = next(p for p in PARTS if p[0] == name)
    _, parent, pivot, rest, mesh, centre, scale, material = part
    if parent is not None:
        parent_pivot = next(p for p in PARTS if p[0] == parent)[2]
        pivot = [a + b for a, b in zip(parent_pivot, pivot)]
    # The ragdoll wears taro where the twin wears milk tea, to tell them apart.
    material = "BuddyTaro" if material == "BuddyTea" else material
    children = [mesh_child(name.lower() + "Mesh", name + " Mesh", mesh, centre, scale, material)]
    if name == "Head":
        children += face_children()
    o = {"id": name.lower(), "name": name, "position": pivot, "layer": "Ragdoll", "children": children,
         "components": components(name)}
    if any(rest):
        o["rotation"] = rest
    for c in children:
        c["layer"] = "Ragdoll"
    return o


def ragdoll_template():
    # The body's parts below it in the rig are its siblings here, so the
    # body's rest rotation must stay the identity for their rest poses to
    # read the same as the twin's.
    assert not any(PARTS[0][3])
    anchor = {"id": "anchor", "name": "Ragdoll", "position": [0.9, 0, 0], "layer": "Ragdoll",
              "components": [{"type": "Rigidbody", "isKinematic": True, "useGravity": False},
                             {"type": "SphereCollider", "center": [0, BODY_HEIGHT, 0], "radius": 0.05}],
              "children": [flat_part(p[0], ragdoll_components) for p in PARTS]}
    root = {"id": "pair", "name": "BobaBuddyRagdoll",
            "children": [{"template": "Characters/BobaBuddy", "id": "twin", "name": "Twin", "position": [-0.9, 0, 0]},
                         anchor]}
    return {"root": root}


def main(argv):
    gen_common.take_out_option(argv, "gen_characters.py")
    for name, m in MATERIALS.items():
        write_json(os.path.join("materials", name + ".json"), m)
    write_json("templates/Characters/BobaBuddy.json", buddy_template())
    write_json("templates/Characters/BobaBuddyJumper.json", jumper_template())
    write_json("templates/Characters/BobaBuddyRagdoll.json", ragdoll_template())


if __name__ == "__main__":
    main(sys.argv)
