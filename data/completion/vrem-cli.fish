# fish completion for vrem-cli
set -l commands convert extract ani info render theme check thumbnail formats appicon seticon help
set -l pictures ico cur ani icns bmp png jpg jpeg gif webp tif tiff tga xpm svg svgz wmf

function __vrem_cli_files -a extensions
    __fish_complete_suffix (string split ' ' -- $extensions | string replace -r '^' .)
end

complete -c vrem-cli -f
complete -c vrem-cli -n "not __fish_seen_subcommand_from $commands" -a "$commands"
complete -c vrem-cli -n "not __fish_seen_subcommand_from $commands" -l version -d 'the version'
complete -c vrem-cli -n "__fish_seen_subcommand_from $commands" -s q -l quiet -d 'errors only'
complete -c vrem-cli -n "__fish_seen_subcommand_from $commands" -s v -l verbose -d 'a line for every file written'
complete -c vrem-cli -n "__fish_seen_subcommand_from $commands" -l max-memory -x -d 'what reading one file may take'
complete -c vrem-cli -n "__fish_seen_subcommand_from convert extract ani render check appicon" -l force -d 'replace read-only outputs'
complete -c vrem-cli -n "__fish_seen_subcommand_from convert extract ani render theme check appicon" -s o -l output -r -F -d 'the output'
complete -c vrem-cli -n "__fish_seen_subcommand_from convert extract ani render check seticon" -l force -d 'replace read-only outputs'
complete -c vrem-cli -n "__fish_seen_subcommand_from convert extract ani render theme check seticon" -s o -l output -r -F -d 'the output'

complete -c vrem-cli -n "__fish_seen_subcommand_from convert" -s f -l format -x -a 'ico cur ani bmp gif png xcursor icns' -d 'the output type'
complete -c vrem-cli -n "__fish_seen_subcommand_from convert" -l depth -x -a '1 4 8 24 32'
complete -c vrem-cli -n "__fish_seen_subcommand_from convert ani thumbnail" -s s -l size -x
complete -c vrem-cli -n "__fish_seen_subcommand_from convert" -l transparent -x
complete -c vrem-cli -n "__fish_seen_subcommand_from convert ani" -l hotspot -x
complete -c vrem-cli -n "__fish_seen_subcommand_from convert" -l fit -x -a 'fill ratio'
complete -c vrem-cli -n "__fish_seen_subcommand_from convert" -l palette -x -a 'standard image'
complete -c vrem-cli -n "__fish_seen_subcommand_from convert" -l dither
complete -c vrem-cli -n "__fish_seen_subcommand_from convert" -l sheet
complete -c vrem-cli -n "__fish_seen_subcommand_from convert extract" -s j -l jobs -x
complete -c vrem-cli -n "__fish_seen_subcommand_from ani" -s i -l interval -x
complete -c vrem-cli -n "__fish_seen_subcommand_from ani" -l rates -x
complete -c vrem-cli -n "__fish_seen_subcommand_from ani" -l durations -x
complete -c vrem-cli -n "__fish_seen_subcommand_from ani" -l seq -x
complete -c vrem-cli -n "__fish_seen_subcommand_from ani" -l depth -x -a '1 4 8 24 32'
complete -c vrem-cli -n "__fish_seen_subcommand_from ani" -l title -x
complete -c vrem-cli -n "__fish_seen_subcommand_from ani" -l author -x
complete -c vrem-cli -n "__fish_seen_subcommand_from render" -s i -l index -x
complete -c vrem-cli -n "__fish_seen_subcommand_from theme" -l install
complete -c vrem-cli -n "__fish_seen_subcommand_from theme" -s n -l name -x
complete -c vrem-cli -n "__fish_seen_subcommand_from theme" -l map -x
complete -c vrem-cli -n "__fish_seen_subcommand_from theme" -l sizes -x
complete -c vrem-cli -n "__fish_seen_subcommand_from theme" -a '(__fish_complete_directories)'
complete -c vrem-cli -n "__fish_seen_subcommand_from check" -l profile -x -a 'app favicon cursor'
complete -c vrem-cli -n "__fish_seen_subcommand_from check" -l json
complete -c vrem-cli -n "__fish_seen_subcommand_from check" -l fix
complete -c vrem-cli -n "__fish_seen_subcommand_from check" -l in-place
complete -c vrem-cli -n "__fish_seen_subcommand_from formats" -l mime-types
complete -c vrem-cli -n "__fish_seen_subcommand_from appicon" -s n -l name -x
complete -c vrem-cli -n "__fish_seen_subcommand_from appicon" -l size-file -x -d 'N=FILE, the picture of one size'
complete -c vrem-cli -n "__fish_seen_subcommand_from appicon" -l check -d 'run the icon doctor on each icon written'
complete -c vrem-cli -n "__fish_seen_subcommand_from seticon" -l group -x -d 'the icon group to replace'
complete -c vrem-cli -n "__fish_seen_subcommand_from seticon" -l strip-signature -d 'remove an Authenticode signature'

complete -c vrem-cli -n "__fish_seen_subcommand_from help" -a "$commands"

complete -c vrem-cli -n "__fish_seen_subcommand_from convert ani appicon" -a "(__vrem_cli_files '$pictures')"
complete -c vrem-cli -n "__fish_seen_subcommand_from extract" -a "(__vrem_cli_files 'exe dll ocx cpl scr icl mui')"
complete -c vrem-cli -n "__fish_seen_subcommand_from seticon" -a "(__vrem_cli_files 'exe dll ocx cpl scr mui ico')"
complete -c vrem-cli -n "__fish_seen_subcommand_from info render check thumbnail" -a "(__vrem_cli_files 'ico cur ani icns')"
