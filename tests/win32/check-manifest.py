#!/usr/bin/env python3
"""Checks a program's manifest, as read back from its resources: Per-Monitor V2 awareness with
the older forms as fallbacks, common controls 6, the Windows versions from 7 to 11, the
invoker's rights, and the program's processor.

Usage: check-manifest.py MANIFEST.xml PROCESSOR    (PROCESSOR: amd64 or x86)
"""

import sys
import xml.etree.ElementTree as ET

V1, V3 = "{urn:schemas-microsoft-com:asm.v1}", "{urn:schemas-microsoft-com:asm.v3}"
COMPATIBILITY = "{urn:schemas-microsoft-com:compatibility.v1}"
SETTINGS_2005 = "{http://schemas.microsoft.com/SMI/2005/WindowsSettings}"
SETTINGS_2016 = "{http://schemas.microsoft.com/SMI/2016/WindowsSettings}"
# Windows' ids of its versions, as Microsoft names them.
WINDOWS = {
    "{35138b9a-5d96-4fbd-8e2d-a2440225f93a}": "7",
    "{4a2f28e3-53b9-4441-ba9c-d69d4a4a6e38}": "8",
    "{1f676c76-80e1-4239-95bb-83d0f6d0da78}": "8.1",
    "{8e0f7a12-bfb3-4fe8-b9a5-48fd50a15a9a}": "10 and 11",
}
COMMON_CONTROLS = ("Microsoft.Windows.Common-Controls", "6.0.0.0", "6595b64144ccf1df", "win32")


def problems(path, processor):
    root = ET.parse(path).getroot()
    wrong = []

    def expect(what, found, wanted):
        if found != wanted:
            wrong.append(f"{what}: {found!r}, not {wanted!r}")

    expect("root", (root.tag, root.get("manifestVersion")), (V1 + "assembly", "1.0"))
    own = root.find(V1 + "assemblyIdentity")
    expect("processor", own.get("processorArchitecture") if own is not None else None, processor)
    dependencies = [(identity.get("name"), identity.get("version"),
                     identity.get("publicKeyToken"), identity.get("type"))
                    for identity in root.iter(V1 + "assemblyIdentity") if identity is not own]
    expect("dependencies", dependencies, [COMMON_CONTROLS])
    expect("supported Windows",
           sorted(WINDOWS.get(os.get("Id"), os.get("Id"))
                  for os in root.iter(COMPATIBILITY + "supportedOS")),
           sorted(WINDOWS.values()))
    settings = root.find(f"{V3}application/{V3}windowsSettings")
    if settings is None:
        wrong.append("no windowsSettings")
    else:
        expect("dpiAwareness", settings.findtext(SETTINGS_2016 + "dpiAwareness"),
               "PerMonitorV2, PerMonitor")
        expect("dpiAware", settings.findtext(SETTINGS_2005 + "dpiAware"), "true/pm")
    expect("execution level", [(level.get("level"), level.get("uiAccess"))
                               for level in root.iter(V3 + "requestedExecutionLevel")],
           [("asInvoker", "false")])
    return wrong


def main():
    path, processor = sys.argv[1:]
    wrong = problems(path, processor)
    for line in wrong:
        print(f"FAIL: manifest {line}", file=sys.stderr)
    return 1 if wrong else 0


if __name__ == "__main__":
    sys.exit(main())
