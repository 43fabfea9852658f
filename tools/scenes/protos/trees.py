"""The Tree PROTO: a trunk, a branch and a crown of four spheres of leaves."""
from vrml.build import cylinder, group, material, rod, sphere
from vrml.nodes import IS, Declaration, Proto

BARK = material((0.36, 0.24, 0.13), DEF="Bark")
LEAVES = material(IS("leaves"), specular=(0.05, 0.1, 0.05), shininess=0.1, DEF="Leaves")

TREE = Proto("Tree", [Declaration("field", "SFColor", "leaves", (0.2, 0.5, 0.15))], [group([
    cylinder(0.22, 3.2, (0, 1.6, 0), BARK),
    rod((0, 2.4, 0), (0.8, 3.4, 0.3), 0.1, BARK),
    sphere(1.7, (0, 4.3, 0), LEAVES),
    sphere(1.3, (0.9, 3.8, 0.5), LEAVES),
    sphere(1.2, (-0.8, 3.9, -0.4), LEAVES),
    sphere(1.1, (0.2, 5.4, -0.2), LEAVES)])])
