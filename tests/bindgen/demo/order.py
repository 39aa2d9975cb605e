# The demo classes, parents first.
{
    "order": [
        "Gadget",
        ("Thing", "Widget"),
        "Record",
        "Badge",
        "Plain",
    ],
}
