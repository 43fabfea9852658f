"""Scripts written once: the expression tree (tree.py), its printers (printers.py) and the
Script node that carries the printouts (node.py)."""
