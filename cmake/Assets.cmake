# The art in assets/ that the programs carry and install, named once: the pictures the window
# shows, the sizes the icon is drawn at, and how each is made into what Windows takes.
set(MODELMENU_ART ${PROJECT_SOURCE_DIR}/assets)

# The pictures the window's layout names, each drawn for 1x (<name>.png) and 2x (<name>@2x.png).
set(MODELMENU_PICTURES bground Image1 Image2 Image3 Image4)

# The icon, drawn at each of these sizes (icon<size>.png), all of them installed into the icon
# theme; a window shows the small ones, which travel inside the program.
set(MODELMENU_ICON_SIZES 16 32 48 64 128 256)
set(MODELMENU_WINDOW_ICON_SIZES 16 32 48)

# A picture as a 256-colour Windows bitmap, made at build time into `output`.
function(modelmenu_bitmap picture output)
    find_program(MAGICK_CONVERT convert REQUIRED)
    add_custom_command(OUTPUT ${output}
        COMMAND ${MAGICK_CONVERT} ${MODELMENU_ART}/${picture}.png -type Palette BMP3:${output}
        DEPENDS ${MODELMENU_ART}/${picture}.png
        COMMENT "Making the ${picture} bitmap"
        VERBATIM)
endfunction()

# The Windows icon, made at build time into `output`: the smallest size as a 4-bit image with a
# mask, as the oldest shells show it, the other window sizes in full colour, and the largest
# size, stored as PNG, for today's shells.
function(modelmenu_windows_icon output)
    find_program(ICOTOOL icotool REQUIRED)
    set(arguments)
    set(depth 4)
    foreach(size IN LISTS MODELMENU_WINDOW_ICON_SIZES)
        list(APPEND arguments -b ${depth} ${MODELMENU_ART}/icon${size}.png)
        set(depth 32)
    endforeach()
    list(GET MODELMENU_ICON_SIZES -1 largest)
    list(APPEND arguments -r ${MODELMENU_ART}/icon${largest}.png)
    set(sources ${arguments})
    list(FILTER sources INCLUDE REGEX "\\.png$")
    add_custom_command(OUTPUT ${output}
        COMMAND ${ICOTOOL} -c -o ${output} ${arguments}
        DEPENDS ${sources}
        COMMENT "Making the program icon"
        VERBATIM)
endfunction()
