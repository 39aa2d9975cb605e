# The demo classes, parents first.
{
    "order": [
        "Gadget",
        ("Thing", "Widget"),
        "Part",
        "Holder",
        "Record",
        "Badge",
        "Plain",
    ],
}
