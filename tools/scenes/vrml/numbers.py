"""Numbers as the worlds write them."""


def num(x):
    """A short, stable decimal for a float (no '-0', no trailing zeros)."""
    text = f"{x:.4f}".rstrip("0").rstrip(".")
    return "0" if text in ("-0", "") else text


def real(x):
    """A number CastleScript reads as a float (it keeps integers and floats apart)."""
    text = num(x)
    return text if "." in text else text + ".0"


def vec(*xs):
    return " ".join(num(x) for x in xs)
