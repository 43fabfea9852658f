"""The four worlds; filled in as the scenes are built."""


def build(protos_dir):
    return {}
