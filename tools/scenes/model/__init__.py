"""The machines as a model: their frames, joints, limits and sizes, in numbers or as script
expressions alike (the drawings in protos/ and the rules in rules/ both read it)."""
