#!/bin/sh
# The location dialogues as a user meets them: "Hampton Harbor" and the "Boston Light" station
# through the picker, "Concord" by the name search, a special place 10 miles north and 5 west
# of it; after quitting, the profile holds all of it, and the next start shows the place in the
# picker's special list.
set -eu
. "$(dirname "$0")/lib.sh"
e2e_init "$@"
MENU_TEXT="A. Pick a location for predictions"


e2e_start 80 25
e2e_run --profile "$E2E_DIR/userpro.fil" # named: the working folder has none yet
e2e_wait_text "Tidewick's Fishin' Predictions"
e2e_wait_text "Predictions for Allens Mills"

# The picker opens cascaded on the current place, the keyboard in the entry list. Left closes
# the entry list, Left again the area list; then the coastal group and its last harbour.
e2e_keys A
e2e_wait_text "ENT keeps ESC exits"
e2e_keys Left
e2e_wait_gone "ENT keeps ESC exits"
e2e_wait_text " Select an Area "
e2e_keys Left
e2e_wait_gone " Select an Area "
e2e_keys "$(e2e_letter_of "Coastal Area")"
e2e_wait_text " Select an Area "
e2e_keys A # the coastal area is the first item of the group's area list
e2e_wait_text "Hampton Harbor"
e2e_keys "$(e2e_letter_of "Hampton Harbor")"
e2e_wait_text "Predictions for Hampton Harbor on "
e2e_wait_text "Coastal Area, New Hampshire"
e2e_wait_text "Located 42°54' N, 70°49' W; Time Zone 5"

# The region after the coastal group: the tide stations, each a place of its own, named and
# numbered as the tide service has it; its chart draws its own tide.
e2e_open_region_list
e2e_keys "$(e2e_letter_of "Tide Stations")"
e2e_wait_text "Boston Harbor MA"
e2e_keys "$(e2e_letter_of "Boston Harbor MA")"
e2e_wait_text "Boston Light"
e2e_keys "$(e2e_letter_of "Boston Light")"
e2e_wait_text "Predictions for Boston Light on "
e2e_wait_text "NOAA 8444162: Boston Light, Boston Harbor, Massachusetts"
e2e_wait_text "Located 42°20' N, 70°54' W; Time Zone 5"
e2e_keys C
e2e_wait_gone "$MENU_TEXT"
e2e_settled "the chart"
e2e_keys Escape
e2e_wait_text "$MENU_TEXT"

e2e_keys D
e2e_wait_text "Please input a name for searching:"
e2e_keys Concord Enter
e2e_wait_text "Concord, Merrimack A-C"
e2e_keys "$(e2e_letter_of "Concord, Merrimack A-C")"
e2e_wait_text "Predictions for Concord on "
e2e_wait_text "Located 43°12' N, 71°32' W; Time Zone 5"

# A place 10 miles north and 5 miles west of Concord: 43°21', 71°38'.
e2e_keys E
e2e_wait_text "Type 'A' to add a fishin hole. Anything else leaves."
e2e_keys a
e2e_wait_text "Please give this place a name:"
e2e_keys Camp Enter
e2e_wait_text "Will input be in miles from Concord [Y/n]?"
e2e_keys y
e2e_wait_text "Camp is 0   miles N/S of Concord"
e2e_keys 10 Enter n
e2e_wait_text "Camp is 0   miles E/W of Concord"
e2e_keys 5 Enter w
e2e_wait_text "Care to add another? Y/n:"
case "$(e2e_row 2)" in *"A. Camp"*) ;; *) e2e_fail "the Locations list's row reads: $(e2e_row 2)" ;; esac
e2e_keys n
e2e_wait_text "Do you wish to 'A'dd, 'D'elete or 'Q'uit?"
e2e_keys q
e2e_wait_gone "Do you wish to 'A'dd, 'D'elete or 'Q'uit?"
e2e_wait_gone "Locations"
# Adding a place leaves the current location as it was.
e2e_wait_text "Predictions for Concord on "

e2e_keys H
e2e_wait_exit
[ "$E2E_STATUS" = 0 ] || e2e_fail "exit status $E2E_STATUS"
e2e_check_shell_back

# The profile: Concord's selection letters, the default printer and port, the ruler, the place.
profile="$E2E_DIR/userpro.fil"
[ -f "$profile" ] || e2e_fail "no userpro.fil after quitting"
[ "$(wc -l <"$profile")" -eq 3 ] || e2e_fail "userpro.fil has $(wc -l <"$profile") lines"
sed -n 1p "$profile" | grep -qx '[A-Z] [A-Z] [A-Z]  46 LPT1        LAT    LON  TimeZone ' ||
    e2e_fail "settings line: '$(sed -n 1p "$profile")'"
[ "$(sed -n 2p "$profile")" = "........NAME........ ##,## ###,## ##" ] ||
    e2e_fail "ruler line: '$(sed -n 2p "$profile")'"
[ "$(sed -n 3p "$profile")" = "Camp                 43,21  71,38  5" ] ||
    e2e_fail "place line: '$(sed -n 3p "$profile")'"
settings=$(sed -n 1p "$profile")

# The next start in the same directory, which now holds the profile: Concord again, and Camp under " 'Special' Places".
e2e_run
e2e_wait_text "Tidewick's Fishin' Predictions"
e2e_wait_text "Predictions for Concord on "
e2e_keys A
e2e_wait_text "ENT keeps ESC exits"
e2e_keys Left
e2e_wait_gone "ENT keeps ESC exits"
e2e_keys "$(e2e_letter_of "'Special' Places")"
e2e_wait_text "ENT keeps ESC exits"
e2e_wait_text "A. Camp"
e2e_keys A
e2e_wait_gone "ENT keeps ESC exits"
e2e_wait_text "Predictions for Camp on "
e2e_wait_text "'Special' Places, New Hampshire"
e2e_wait_text "Located 43°21' N, 71°38' W; Time Zone 5"

e2e_keys H
e2e_wait_exit
[ "$E2E_STATUS" = 0 ] || e2e_fail "exit status $E2E_STATUS"
e2e_check_shell_back
# Camp is now the current place: Concord's region, its special-places area, the first place.
case "$(sed -n 1p "$profile")" in
"${settings%% *} "[A-Z]" A  46 LPT1        LAT    LON  TimeZone ") ;;
*) e2e_fail "settings line after the second run: '$(sed -n 1p "$profile")'" ;;
esac
[ "$(sed -n 1p "$profile")" != "$settings" ] || e2e_fail "the settings line did not change"
[ "$(sed -n 3p "$profile")" = "Camp                 43,21  71,38  5" ] ||
    e2e_fail "place line after the second run: '$(sed -n 3p "$profile")'"
echo "PASS"
