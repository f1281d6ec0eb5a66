# bash completion for vrem-cli
_vrem_cli()
{
    local cur prev words cword
    cur=${COMP_WORDS[COMP_CWORD]}
    prev=${COMP_WORDS[COMP_CWORD-1]}
    local commands="convert extract ani info render theme check thumbnail formats appicon seticon help"
    local common="-q --quiet -v --verbose --max-memory -h --help"
    local formats="ico cur ani bmp gif png xcursor icns"
    if [[ $COMP_CWORD -eq 1 ]]; then
        COMPREPLY=($(compgen -W "$commands --help --version" -- "$cur"))
        return
    fi
    local command=${COMP_WORDS[1]} options="" inputs="ico|cur|ani|icns|bmp|png|jpg|jpeg|gif|webp|tif|tiff|tga|xpm|svg|svgz|wmf"
    case $command in
        convert) options="-o --output --depth -s --size --transparent --hotspot --fit --palette --dither --sheet -f --format -j --jobs --force" ;;
        extract) options="-o --output -j --jobs --force"; inputs="exe|dll|ocx|cpl|scr|icl|mui" ;;
        ani) options="-o --output -i --interval --rates --durations --seq -s --size --hotspot --depth --title --author --force" ;;
        info) inputs="ico|cur|ani|icns" ;;
        render) options="-o --output -i --index --force"; inputs="ico|cur|ani|icns" ;;
        theme) options="-o --output --install -n --name --map --sizes" ;;
        check) options="--profile --json --fix -o --output --in-place --force"; inputs="ico|cur|ani|icns" ;;
        thumbnail) options="-s --size"; inputs="ico|cur|ani|icns" ;;
        formats) options="--mime-types" ;;
        appicon) options="-o --output -n --name --size-file --check --force" ;;
        # The program first, then the icon.
        seticon) options="-o --output --group --strip-signature --force"
            if [[ $COMP_CWORD -ge 3 && ${COMP_WORDS[COMP_CWORD-1]} != -* ]]; then inputs="ico"; else inputs="exe|dll|ocx|cpl|scr|mui"; fi ;;
        help) COMPREPLY=($(compgen -W "$commands" -- "$cur")); return ;;
    esac
    case $prev in
        -f|--format) COMPREPLY=($(compgen -W "$formats" -- "$cur")); return ;;
        --fit) COMPREPLY=($(compgen -W "fill ratio" -- "$cur")); return ;;
        --palette) COMPREPLY=($(compgen -W "standard image" -- "$cur")); return ;;
        --depth) COMPREPLY=($(compgen -W "1 4 8 24 32" -- "$cur")); return ;;
        --profile) COMPREPLY=($(compgen -W "app favicon cursor" -- "$cur")); return ;;
        -o|--output)
            # appicon writes into a folder.
            if [[ $command == appicon ]]; then COMPREPLY=($(compgen -d -- "$cur"))
            else COMPREPLY=($(compgen -f -- "$cur")); fi
            compopt -o filenames 2>/dev/null; return ;;
        -s|--size|--sizes|--transparent|--hotspot|-j|--jobs|-i|--interval|--index|--rates|--durations|--seq|--title|--author|-n|--name|--map|--size-file|--group|--max-memory) return ;;
    esac
    if [[ $cur == -* ]]; then
        COMPREPLY=($(compgen -W "$options $common" -- "$cur"))
        return
    fi
    compopt -o filenames 2>/dev/null
    if [[ $command == theme ]]; then
        COMPREPLY=($(compgen -d -- "$cur"))
    else
        # Folders, and the files of the kinds the command reads.
        local IFS=$'\n'
        COMPREPLY=($(compgen -d -- "$cur") $(compgen -f -X "!*.@($inputs|${inputs^^})" -- "$cur"))
    fi
}
complete -F _vrem_cli vrem-cli
