"""The simulators' work rules: one script owns each machine (work.py the excavator and the
truck it loads, lift.py the crane); drags and held buttons only ask it."""
