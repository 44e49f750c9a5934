#!/usr/bin/python3
"""What a screen reader finds in the running program, asked over AT-SPI as Orca asks it.

    screen-reader.py enable            turns the desktop's accessibility on, as a screen reader does
    screen-reader.py check WINDOW-ID   the names, roles, label and value of the running window;
                                       stores a file in slot 3 and plays it by the buttons' own
                                       "Press" actions. WINDOW-ID is the X window, for one click
                                       in the file list.
Prints what is wrong and exits 1, or prints what it checked.
"""
import re
import subprocess
import sys
import time

import dbus

ACCESSIBLE = "org.a11y.atspi.Accessible"
PROPERTIES = "org.freedesktop.DBus.Properties"
STATE_FOCUSABLE, STATE_SHOWING = 11, 25
RELATION_LABELLED_BY = 2


def session_status():
    return dbus.SessionBus().get_object("org.a11y.Bus", "/org/a11y/bus")


def accessibility_bus():
    address = session_status().GetAddress(dbus_interface="org.a11y.Bus")
    return dbus.bus.BusConnection(str(address))


class Node:
    def __init__(self, bus, ref):
        self.bus, self.ref = bus, (str(ref[0]), str(ref[1]))
        self.proxy = bus.get_object(self.ref[0], self.ref[1], introspect=False)

    def call(self, method, *args, interface=ACCESSIBLE):
        return getattr(self.proxy, method)(*args, dbus_interface=interface)

    def prop(self, name, interface=ACCESSIBLE):
        return self.proxy.Get(interface, name, dbus_interface=PROPERTIES)

    @property
    def name(self):
        return str(self.prop("Name"))

    @property
    def role(self):
        return str(self.call("GetRoleName"))

    def has_state(self, state):
        words = self.call("GetState")
        return bool(int(words[state // 32]) & (1 << (state % 32)))

    def children(self):
        return [Node(self.bus, ref) for ref in self.call("GetChildren")]

    def tree(self):
        nodes = [self]
        for child in self.children():
            nodes += child.tree()
        return nodes

    def press(self):
        action = "org.a11y.atspi.Action"
        for i in range(int(self.prop("NActions", action))):
            if str(self.call("GetName", i, interface=action)) == "Press":
                self.call("DoAction", i, interface=action)
                return
        raise AssertionError(f"{self.role} '{self.name}' has no Press action")


def application(bus, name, seconds=10):
    root = Node(bus, ("org.a11y.atspi.Registry", "/org/a11y/atspi/accessible/root"))
    deadline = time.monotonic() + seconds
    while time.monotonic() < deadline:
        for child in root.children():
            try:
                if child.name == name:
                    return child
            except dbus.DBusException:
                pass  # an application that went away between the listing and the question
        time.sleep(0.1)
    raise AssertionError(f"no application '{name}' on the accessibility bus")


def wait_for(find, what, seconds=10):
    deadline = time.monotonic() + seconds
    while time.monotonic() < deadline:
        found = find()
        if found:
            return found
        time.sleep(0.1)
    raise AssertionError(f"never found: {what}")


def one(nodes, role, name):
    matches = [n for n in nodes if n.role == role and n.name == name]
    return matches[0] if len(matches) == 1 else None


def check(window):
    bus = accessibility_bus()
    app = application(bus, "Reelvane")
    nodes = wait_for(lambda: [n for n in app.tree() if n.role == "slider"] and app.tree(),
                     "the main window's controls")
    problems = []

    # What Orca reads on Tab: every control that takes the focus says what it is.
    for node in nodes:
        if node.has_state(STATE_SHOWING) and node.has_state(STATE_FOCUSABLE) and not node.name:
            problems.append(f"a focusable {node.role} without a name")

    expected = [("push button", "Store in slot 3"), ("push button", "slot 3 empty"),
                ("push button", "Store in slot 10"), ("push button", "Frame back"),
                ("push button", "Frame forward"), ("push button", "Save BMP"),
                ("list", "Folders"), ("list", "Videos"), ("list", "Drives"),
                ("slider", "Position")]
    for role, name in expected:
        if not one(nodes, role, name):
            problems.append(f"no single {role} '{name}'")

    combos = [n for n in nodes if n.role == "combo box"]
    if len(combos) != 1:
        problems.append(f"{len(combos)} combo boxes, not the one drive box")
    else:
        labels = [Node(bus, ref).name
                  for kind, targets in combos[0].call("GetRelationSet")
                  if int(kind) == RELATION_LABELLED_BY for ref in targets]
        if labels != ["Select Video:"]:
            problems.append(f"the drive box is labelled by {labels}, not 'Select Video:'")

    slider = one(nodes, "slider", "Position")
    if slider:
        value = "org.a11y.atspi.Value"
        if "org.a11y.atspi.Value" not in [str(i) for i in slider.call("GetInterfaces")]:
            problems.append("the slider has no value")
        elif float(slider.prop("MaximumValue", value)) != 500:
            problems.append("the slider's range does not end at 500")

    # Store the highlighted file and play it, by the buttons' own actions.
    subprocess.run(["xdotool", "mousemove", "--window", window, "550", "218", "click", "1"],
                   check=True)  # clip.avi, the file list's first row
    time.sleep(0.3)
    one(nodes, "push button", "Store in slot 3").press()
    play = wait_for(lambda: one(app.tree(), "push button", "Play slot 3: clip.avi"),
                    "the play button of slot 3 named after clip.avi")
    play.press()
    if slider:
        value = "org.a11y.atspi.Value"
        wait_for(lambda: float(slider.prop("CurrentValue", value)) >= 2, "the slider moving")
        wait_for(lambda: one(app.tree(), "push button", "Stop"), "Stop").press()
        time.sleep(0.3)
        words = str(slider.prop("Description"))
        if not re.fullmatch(r"Frame \d+ of 50", words):
            problems.append(f"the slider reads '{words}', not the frame and the length")
        if float(slider.prop("MaximumValue", value)) != 10:
            problems.append("the slider's range is not the clip's 50 frames div 5")

    if problems:
        print("\n".join(problems))
        return 1
    print(f"{len(nodes)} objects over AT-SPI: every focusable control is named, the slot "
          "buttons by job, slot and file, the drive box by its label, the slider with its value "
          "and its words; a file stored and played by the buttons' own actions")
    return 0


def main():
    if sys.argv[1] == "enable":
        session_status().Set("org.a11y.Status", "IsEnabled", True, dbus_interface=PROPERTIES)
        return 0
    try:
        return check(sys.argv[2])
    except (AssertionError, dbus.DBusException) as error:
        print(error)
        return 1


if __name__ == "__main__":
    sys.exit(main())
